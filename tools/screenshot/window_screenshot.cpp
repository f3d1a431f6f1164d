// Renders the real main window into a PNG, for the README:
//   window_screenshot <file.png> [settings|filled|notes]
// "filled" presses 生成 first, so the site host must answer (the bundled sample site does).
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>
#include <cstring>

#include "app/main_window.h"
#include "app/program_font.h"

int main(int argc, char** argv) {
  const char* view = argc == 3 ? argv[2] : "settings";
  if (argc < 2 || argc > 3 ||
      (std::strcmp(view, "settings") != 0 && std::strcmp(view, "filled") != 0 && std::strcmp(view, "notes") != 0)) {
    std::fprintf(stderr, "usage: %s <file.png> [settings|filled|notes]\n", argv[0]);
    return 2;
  }
  QApplication app(argc, argv);
  qindrel::app::UseProgramFont();
  qindrel::app::ProcessValues values;
  qindrel::app::MainWindow window(values);
  if (!window.OnMainWindowCreated()) return 1;
  window.show();
  if (std::strcmp(view, "notes") == 0) {
    auto* tabs = window.findChild<QTabWidget*>();
    if (tabs == nullptr) return 1;
    tabs->setCurrentIndex(1);
  }
  if (std::strcmp(view, "filled") == 0) {
    window.GenerateButton().click();
    if (window.RowCount() == 0) {
      std::fprintf(stderr, "the site gave no rows; is the sample site running?\n");
      return 1;
    }
  }
  QApplication::processEvents();
  if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
