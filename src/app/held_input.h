#pragma once

#include <QObject>

#include "app/handler_queue.h"

namespace qindrel::app {

// While it exists, input is not handled but kept in `queue`, in the order it arrives: what the
// window system delivers to the program's windows (keys, mouse buttons, wheel, touch) and a
// screen reader's presses on the window's buttons and tabs. Everything else (painting, timers, the
// screen reader's reading) goes on. Each kept input is handled when its turn comes in the
// queue, against the window as it is then: a click on a button disabled meanwhile does nothing.
class HeldInput : public QObject {
  Q_OBJECT
 public:
  explicit HeldInput(HandlerQueue& queue);
  ~HeldInput() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HandlerQueue& queue_;
};

}  // namespace qindrel::app
