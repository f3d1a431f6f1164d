#pragma once

#include "skin/skin_library.h"

namespace qindrel::skin {

// Ensures the skin library next to the executable and hands built-in skin `skin_number`
// (1 to 33; any other number hands over no data) to the library's entry, which draws the
// application in it from then on. The library is loaded into `library` at the first call and
// kept there, by whoever owns it, for later calls. Returns false only when the program must
// stop: no library could be loaded from either place or it lacks the entry; the error box has
// then been shown and closed.
bool ApplySkin(int skin_number, SkinLibrary& library);

}  // namespace qindrel::skin
