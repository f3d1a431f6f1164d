#pragma once

#include <QMetaObject>

namespace qindrel::app {

// Makes the window read to a screen reader as a window of this kind should: the main window
// as a frame, so that commands which look for the frame (its title, its status bar) find it;
// a frame without a caption as an unnamed group, so that the group it sits in is not announced
// again for each frame inside it; the page area of a tab control as plain filler, so that it is
// passed over on the way to a control; a screen reader's Press on one of its buttons or tabs as
// an input the window may keep for later (ScreenReaderAction). `main_window` is the main
// window's class. Installed once per process, before the window is shown.
void InstallWindowAccessibility(const QMetaObject& main_window);

}  // namespace qindrel::app
