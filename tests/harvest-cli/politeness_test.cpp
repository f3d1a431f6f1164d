/*
 * Checks that Politeness bounds its pause and can be interrupted while waiting. The first test
 * pairs a configured delay with a crawl delay and expects the larger one, capped at
 * kLongestDelaySeconds, with NaN ignored. The second test sets a huge pause and changes the shared
 * flag from another thread.
 */
#include "politeness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

namespace qindrel::cli {
namespace {

TEST(Politeness, EveryDelayIsCappedWithoutOverflow) {
  const volatile std::sig_atomic_t running = 0;
  const struct {
    double delay;
    double crawl_delay;
    double pause;
  } cases[] = {
      {1, 0.5, 1},
      {0, 2.5, 2.5},
      {1, 1e10, kLongestDelaySeconds},  // once a duration that overflowed and waited not at all
      {1, std::numeric_limits<double>::infinity(), kLongestDelaySeconds},
      {1, std::numeric_limits<double>::quiet_NaN(), 1},
      {1e300, 0, kLongestDelaySeconds},
  };
  for (const auto& c : cases) {
    Politeness politeness(c.delay, running);
    politeness.RaiseDelayTo(c.crawl_delay);
    EXPECT_EQ(politeness.DelaySeconds(), c.pause) << c.delay << " " << c.crawl_delay;
  }
}

TEST(Politeness, AHugePauseWaitsUntilStopped) {
  volatile std::sig_atomic_t stop = 0;
  Politeness politeness(0, stop);
  // From the cases above, 1e10 seconds is capped at kLongestDelaySeconds, which is still far
  // longer than the two-second bound below.
  politeness.RaiseDelayTo(1e10);
  std::thread stopper([&stop] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = 1;
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(politeness.BeforeRequest()) << "the first request waits for nothing";
  // This call has to wait, and it returns false once the other thread sets the flag after about
  // 300 ms.
  EXPECT_FALSE(politeness.BeforeRequest());
  const auto waited = std::chrono::steady_clock::now() - start;
  stopper.join();
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_LT(waited, std::chrono::seconds(2));
}

}  // namespace
}  // namespace qindrel::cli
