#include <QApplication>

#include "app/qt_plugin_paths.h"
#include "app/start_program.h"

int main(int argc, char** argv) {
  // The program takes no command line. Qt reads options of its own from it (-stylesheet loads a
  // file, -reverse mirrors the window), so it is given the program's name and nothing else.
  char name[] = "qindrel";
  char* qt_argv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : name, nullptr};
  int qt_argc = 1;
  qindrel::app::UseQtPluginPathsOnly();
  QApplication app(qt_argc, qt_argv);
  return qindrel::app::StartProgram();
}
