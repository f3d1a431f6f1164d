#include "app/handler_queue.h"

#include <QPointer>
#include <utility>

namespace qindrel::app {

void HandlerQueue::Run(QWidget* source, std::function<void()> handler) {
  if (running_) {
    Hold([this, source = QPointer<QWidget>(source), handler = std::move(handler)] {
      if (source != nullptr && TakesInput(*source)) Run(source, handler);
    });
    return;
  }
  running_ = true;
  handler();
  running_ = false;
  // A handler that kept input ran from this loop further out, which goes on with the rest.
  if (draining_) return;
  draining_ = true;
  while (!waiting_.empty()) {
    const std::function<void()> next = std::move(waiting_.front());
    waiting_.pop_front();
    next();
  }
  draining_ = false;
}

void HandlerQueue::Hold(std::function<void()> input) {
  if (!close_held_ && waiting_.size() < kMaxWaiting) waiting_.push_back(std::move(input));
}

void HandlerQueue::HoldClose(std::function<void()> close) {
  if (close_held_) return;
  waiting_.push_back(std::move(close));
  close_held_ = true;
}

}  // namespace qindrel::app
