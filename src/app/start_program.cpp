/*
 * Runs the program's setup, main window and message loop, then releases the process values.
 */
#include "app/start_program.h"

#include <QApplication>

#include "app/main_window.h"
#include "app/program_font.h"
#include "app/qt_translation.h"
#include "app/site_host_setup.h"

namespace qindrel::app {

int StartProgram() {
  UseProgramFont();
  InstallQtTranslation();
  auto values = std::make_unique<ProcessValues>();
  SetUpSiteHost(*values);
  // Stays -1 when OnMainWindowCreated fails and the loop never runs.
  int status = -1;
  {
    // Scoped so the window is gone before ExitCleanup releases the values it was given.
    MainWindow window(*values);
    if (window.OnMainWindowCreated()) {
      window.show();
      status = QApplication::exec();
    }
  }
  ExitCleanup(values);
  return status;
}

void ExitCleanup(std::unique_ptr<ProcessValues>& values) { values.reset(); }

}  // namespace qindrel::app
