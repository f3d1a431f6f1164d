#include "app/handler_queue.h"

#include <utility>

namespace qindrel::app {

void HandlerQueue::Run(std::function<void()> handler) {
  waiting_.push_back(std::move(handler));
  if (running_) return;
  running_ = true;
  while (!waiting_.empty()) {
    const std::function<void()> next = std::move(waiting_.front());
    waiting_.pop_front();
    next();
  }
  running_ = false;
}

}  // namespace qindrel::app
