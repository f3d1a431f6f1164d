#include "app/main_window.h"

namespace qindrel::app {

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {}

}  // namespace qindrel::app
