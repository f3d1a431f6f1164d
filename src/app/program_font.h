#pragma once

#include <QFont>

namespace qindrel::app {

// The program's face: a Chinese one first, so that Chinese and Latin text share one set of
// metrics, at the size the window's layout was drawn for.
QFont ChineseFont();

// Makes ChineseFont the application's font. Called where the program starts, before any window
// exists: under a skin's style sheet a control takes the application's font, not its parent's,
// and the program's notices share it.
void UseProgramFont();

}  // namespace qindrel::app
