/*
 * Offers a screen reader's action to a control as a synchronous event, so the caller learns at
 * once whether the window kept it.
 */
#include "app/screen_reader_action.h"

#include <QApplication>
#include <utility>

#include "app/handler_queue.h"

namespace qindrel::app {

QEvent::Type ScreenReaderAction::EventType() {
  // Registered on the first call only, so every ScreenReaderAction shares this one type.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

ScreenReaderAction::ScreenReaderAction(std::function<void()> held) : QEvent(EventType()), held_(std::move(held)) {
  // Starts ignored, so KeptForItsTurn returns false unless a receiver accepts it.
  ignore();
}

bool KeptForItsTurn(QWidget& control, std::function<void()> held) {
  ScreenReaderAction action(std::move(held));
  QCoreApplication::sendEvent(&control, &action);
  return action.isAccepted();
}

bool ClickWouldReach(const QWidget& control) {
  const QWidget* modal = QApplication::activeModalWidget();
  return TakesInput(control) && (modal == nullptr || modal == control.window());
}

}  // namespace qindrel::app
