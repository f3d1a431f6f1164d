#include "politeness.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace qindrel::cli {

namespace {

// NaN and negative seconds are none; the cap keeps every duration far from overflowing.
double Bounded(double seconds) { return seconds > 0 ? std::min(seconds, kLongestDelaySeconds) : 0; }

}  // namespace

Politeness::Politeness(double delay_seconds, const volatile std::sig_atomic_t& stop)
    : delay_seconds_(Bounded(delay_seconds)), stop_(stop) {}

void Politeness::RaiseDelayTo(double seconds) { delay_seconds_ = std::max(delay_seconds_, Bounded(seconds)); }

bool Politeness::BeforeRequest() {
  if (first_request_) {
    first_request_ = false;
    return stop_ == 0;
  }
  return WaitAtLeast(0);
}

bool Politeness::WaitAtLeast(double seconds) {
  double pause = delay_seconds_;
  if (pause > 0) pause += std::uniform_real_distribution<double>(0, pause / 2)(jitter_);
  return Wait(std::max(seconds, pause));
}

bool Politeness::Wait(double seconds) {
  using Clock = std::chrono::steady_clock;
  // The pause with its jitter, or a Retry-After: never more than twice the cap.
  const double bounded = seconds > 0 ? std::min(seconds, 2 * kLongestDelaySeconds) : 0;
  const Clock::time_point end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bounded));
  // In short steps, so that Ctrl-C ends the wait at once; the signal also cuts a step short.
  while (stop_ == 0) {
    const Clock::time_point now = Clock::now();
    if (now >= end) return true;
    std::this_thread::sleep_for(std::min<Clock::duration>(end - now, std::chrono::milliseconds(50)));
  }
  return false;
}

}  // namespace qindrel::cli
