#pragma once

#include <QObject>
#include <array>

class QPushButton;
class QWidget;

namespace qindrel::app {

// The window's own keyboard rules, seen before the focused control (an open drop-down
// included) gets the key: Esc closes the window; Enter clicks the focused button, or else
// the first enabled button of `enter_order`.
class WindowKeys : public QObject {
  Q_OBJECT
 public:
  WindowKeys(QWidget* window, std::array<QPushButton*, 4> enter_order);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static bool InPopup(const QWidget* widget);
  bool BelongsToWindow(const QWidget* widget) const;
  void ClickForEnter();

  QWidget* window_;
  std::array<QPushButton*, 4> enter_order_;
};

}  // namespace qindrel::app
