// Renders the real main window into a PNG, for the README:
// `window_screenshot <file.png> [tab page index]`.
#include <QApplication>
#include <QTabWidget>
#include <cstdio>

#include "app/main_window.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <file.png> [tab page index]\n", argv[0]);
    return 2;
  }
  QApplication app(argc, argv);
  qindrel::app::ProcessValues values;
  qindrel::app::MainWindow window(values);
  if (!window.OnMainWindowCreated()) return 1;
  if (argc == 3) {
    if (auto* tabs = window.findChild<QTabWidget*>()) tabs->setCurrentIndex(QString::fromLocal8Bit(argv[2]).toInt());
  }
  window.show();
  QApplication::processEvents();
  if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
