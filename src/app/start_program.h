#pragma once

#include <memory>

#include "app/process_values.h"

namespace qindrel::app {

// Creates the process-wide values and the main window, runs the message loop until the window
// is gone, then runs ExitCleanup. Needs a QApplication. Gives the process exit status.
int StartProgram();

// Releases the process-wide values; StartProgram calls it exactly once, however the window closed.
void ExitCleanup(std::unique_ptr<ProcessValues>& values);

}  // namespace qindrel::app
