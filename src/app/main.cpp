#include <QApplication>

#include "app/start_program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return qindrel::app::StartProgram();
}
