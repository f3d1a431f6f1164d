#include "app/held_input.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <memory>

#include "app/screen_reader_action.h"

namespace qindrel::app {
namespace {

// Input as the window system hands it to a window, before the window picks the control it
// goes to; replayed there, it reaches whatever control is under the pointer or has the focus
// when its turn comes.
bool IsWindowInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseMove:
      // A move with no button down only moves the hover highlight: let that follow at once.
      return static_cast<const QMouseEvent&>(event).buttons() != Qt::NoButton;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
      return true;
    default:
      return false;
  }
}

}  // namespace

HeldInput::HeldInput(HandlerQueue& queue) : queue_(queue) { QCoreApplication::instance()->installEventFilter(this); }

HeldInput::~HeldInput() { QCoreApplication::instance()->removeEventFilter(this); }

bool HeldInput::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == ScreenReaderAction::EventType()) {
    event->accept();
    queue_.Hold([control = QPointer<QWidget>(qobject_cast<QWidget*>(watched)),
                 held = static_cast<ScreenReaderAction*>(event)->Held()] {
      if (control != nullptr && TakesInput(*control)) held();
    });
    return true;
  }
  if (!watched->isWindowType() || !IsWindowInput(*event)) return false;
  queue_.Hold([window = QPointer<QObject>(watched), held = std::shared_ptr<QEvent>(event->clone())] {
    if (window != nullptr) QCoreApplication::sendEvent(window, held.get());
  });
  return true;
}

}  // namespace qindrel::app
