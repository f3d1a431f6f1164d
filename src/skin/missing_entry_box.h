#pragma once

namespace qindrel::skin {

// The fatal error of a missing skin library or entry: a modal error box owned by no window,
// shown until the user closes it.
void ShowMissingEntryBox();

}  // namespace qindrel::skin
