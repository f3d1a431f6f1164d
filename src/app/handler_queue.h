#pragma once

#include <QWidget>
#include <cstddef>
#include <deque>
#include <functional>

namespace qindrel::app {

// Whether a control takes input now: enabled and shown, as it must be for a click to reach it.
inline bool TakesInput(const QWidget& control) { return control.isEnabled() && control.isVisible(); }

// Runs the window's handlers one at a time, and the input that arrives while one runs after it,
// in arrival order. Input is kept while a page is fetched (keys, clicks, a screen reader's
// presses, a close), or while a notice is open (a screen reader's press on the window below);
// each is judged when its turn comes, against the window as it is then.
class HandlerQueue {
 public:
  // Far more than anyone can give during the longest fetch; input beyond it is dropped.
  static constexpr std::size_t kMaxWaiting = 100'000;

  // Runs `handler` of `source` now; while another handler runs, keeps it for its turn, when
  // it runs only if `source` still takes input.
  void Run(QWidget* source, std::function<void()> handler);
  // Keeps `input` for its turn: after the handler that runs now and what was kept before it.
  void Hold(std::function<void()> input);
  // Keeps the window's close for its turn, even when the queue is full: a close is never lost.
  // Nothing given after it is kept, since nothing after a close is handled.
  void HoldClose(std::function<void()> close);
  // Drops what is kept: once the window has closed, nothing given after the close is handled.
  void Clear() {
    waiting_.clear();
    close_held_ = false;
  }
  bool Busy() const { return running_; }

 private:
  bool running_ = false;
  bool draining_ = false;
  bool close_held_ = false;
  std::deque<std::function<void()>> waiting_;
};

}  // namespace qindrel::app
