#pragma once

namespace qindrel::app {

// Has Qt's own texts (the standard buttons of a message box, the entries of a text field's
// menu) read in Chinese like the rest of the window, whatever the user's locale: the window has
// no other language. Uses the translation installed with Qt; without it Qt's English texts
// stay. Needs a QApplication; a second call changes nothing.
void InstallQtTranslation();

}  // namespace qindrel::app
