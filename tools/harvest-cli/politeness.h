#pragma once

#include <csignal>
#include <random>

namespace qindrel::cli {

// The longest pause between two requests, whatever --delay or a Crawl-delay asks for: a longer
// one is taken as this.
constexpr double kLongestDelaySeconds = 3600;

// The pause between two requests to the site: the delay, raised to a longer Crawl-delay of
// robots.txt and capped at kLongestDelaySeconds, plus a random jitter of up to half of it.
// Every wait ends early once `stop` is set.
class Politeness {
 public:
  Politeness(double delay_seconds, const volatile std::sig_atomic_t& stop);

  void RaiseDelayTo(double seconds);
  double DelaySeconds() const { return delay_seconds_; }
  // Waits the pause, except before the first request of the run. False when stopped.
  bool BeforeRequest();
  // Waits `seconds`, but no less than the pause. False when stopped.
  bool WaitAtLeast(double seconds);

 private:
  bool Wait(double seconds);

  double delay_seconds_;
  const volatile std::sig_atomic_t& stop_;
  bool first_request_ = true;
  std::mt19937 jitter_{std::random_device{}()};
};

}  // namespace qindrel::cli
