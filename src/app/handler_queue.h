#pragma once

#include <deque>
#include <functional>

namespace qindrel::app {

// Runs the window's handlers one at a time, in the order they were asked for. A handler asked
// for while another runs (a click that arrives while a page is fetched, or while a notice is
// open, as a screen reader's Press may) runs once that one has ended, never inside it.
class HandlerQueue {
 public:
  void Run(std::function<void()> handler);
  bool Busy() const { return running_; }

 private:
  bool running_ = false;
  std::deque<std::function<void()>> waiting_;
};

}  // namespace qindrel::app
