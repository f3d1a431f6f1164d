#pragma once

// The main window as a user first sees it, for the benchmarks that drive it.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/main_window.h"

namespace qindrel::bench {

class ShownWindow {
 public:
  // Skinned and shown; when the skin cannot be applied the benchmark stops with that message.
  explicit ShownWindow(benchmark::State& state) : window_(values_) {
    ready_ = window_.OnMainWindowCreated();
    if (!ready_) {
      state.SkipWithError("the window could not be skinned");
      return;
    }
    window_.show();
    QApplication::processEvents();
  }

  bool Ready() const { return ready_; }
  app::MainWindow& Window() { return window_; }
  app::ProcessValues& Values() { return values_; }

 private:
  app::ProcessValues values_;
  app::MainWindow window_;
  bool ready_ = false;
};

}  // namespace qindrel::bench
