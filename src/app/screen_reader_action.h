#pragma once

#include <QEvent>
#include <QWidget>
#include <functional>

namespace qindrel::app {

// A screen reader's action on a control of the main window (a Press), sent to the control
// before it is carried out. Accepted, the window has kept `Held()` to run in its turn, when it
// runs only if the control still takes input; left ignored, the action is carried out at once.
class ScreenReaderAction : public QEvent {
 public:
  static QEvent::Type EventType();

  explicit ScreenReaderAction(std::function<void()> held);

  const std::function<void()>& Held() const { return held_; }

 private:
  std::function<void()> held_;
};

// Offers `held` to the window (ScreenReaderAction); true when the window kept it for its turn.
bool KeptForItsTurn(QWidget& control, std::function<void()> held);

// Whether a click could reach `control` now: it takes input (enabled, shown) and no modal
// window (a notice) stands between it and the user. A screen reader's action is held to the
// same.
bool ClickWouldReach(const QWidget& control);

}  // namespace qindrel::app
