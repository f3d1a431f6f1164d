#include "app/window_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>

namespace qindrel::app {

WindowKeys::WindowKeys(QWidget* window, std::array<QPushButton*, 4> enter_order)
    : QObject(window), window_(window), enter_order_(enter_order) {
  // Installed on the application: an open drop-down list is a window of its own and would
  // otherwise take the first Esc itself.
  qApp->installEventFilter(this);
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  const auto* widget = qobject_cast<QWidget*>(watched);
  // A message box of the program keeps its own keys.
  if (widget == nullptr || QApplication::activeModalWidget() != nullptr || !BelongsToWindow(widget)) return false;

  const int key = static_cast<QKeyEvent*>(event)->key();
  if (event->type() == QEvent::ShortcutOverride) {
    // An open drop-down list would act on Enter and Esc as early as this announcement of the
    // key; keep them for the key press.
    const bool ours = key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (ours) event->accept();
    return ours;
  }

  switch (key) {
    case Qt::Key_Escape:
      if (InPopup(widget)) widget->window()->close();
      window_->close();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // In an open drop-down list too: the list closes without picking, and a button is clicked.
      if (InPopup(widget)) widget->window()->close();
      ClickForEnter();
      return true;
    default:
      return false;
  }
}

bool WindowKeys::InPopup(const QWidget* widget) { return widget->window()->windowType() == Qt::Popup; }

bool WindowKeys::BelongsToWindow(const QWidget* widget) const {
  for (; widget != nullptr; widget = widget->parentWidget()) {
    if (widget == window_) return true;
  }
  return false;
}

void WindowKeys::ClickForEnter() {
  QWidget* focused = QApplication::focusWidget();
  auto target = std::find(enter_order_.begin(), enter_order_.end(), focused);
  if (target == enter_order_.end() || !(*target)->isEnabled()) {
    target = std::find_if(enter_order_.begin(), enter_order_.end(), [](QPushButton* b) { return b->isEnabled(); });
  }
  if (target != enter_order_.end()) (*target)->click();
}

}  // namespace qindrel::app
