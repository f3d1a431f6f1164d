// The queue of the window's handlers: input kept while a handler runs is handled after it in
// arrival order, within a bound that never costs the window its close.
#include "app/handler_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qindrel::app {
namespace {

TEST(HandlerQueue, KeptInputFollowsTheRunningHandlerInArrivalOrder) {
  HandlerQueue queue;
  std::vector<std::string> handled;
  queue.Run(nullptr, [&] {
    queue.Hold([&] {
      handled.push_back("first");
      // Input kept by a kept input waits behind what was kept before it.
      queue.Hold([&] { handled.push_back("third"); });
    });
    queue.Hold([&] { handled.push_back("second"); });
    handled.push_back("handler");
  });
  EXPECT_EQ(handled, (std::vector<std::string>{"handler", "first", "second", "third"}));
  EXPECT_FALSE(queue.Busy());
}

// A flood of held input fills the queue; the close given after it still takes its turn, after
// everything kept before it, and nothing given after the close is kept.
TEST(HandlerQueue, AFullQueueStillKeepsTheCloseAndNothingAfterIt) {
  HandlerQueue queue;
  std::size_t inputs = 0;
  std::size_t inputs_before_close = 0;
  int closes = 0;
  bool after_close = false;
  queue.Run(nullptr, [&] {
    for (std::size_t i = 0; i < HandlerQueue::kMaxWaiting + 10; ++i) queue.Hold([&] { ++inputs; });
    queue.HoldClose([&] {
      ++closes;
      inputs_before_close = inputs;
    });
    queue.HoldClose([&] { ++closes; });
    queue.Hold([&] { after_close = true; });
  });
  EXPECT_EQ(inputs, HandlerQueue::kMaxWaiting);
  EXPECT_EQ(inputs_before_close, HandlerQueue::kMaxWaiting);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(after_close);

  // Once the close is handled and the kept input cleared, input is kept again.
  queue.Clear();
  bool handled = false;
  queue.Run(nullptr, [&] { queue.Hold([&] { handled = true; }); });
  EXPECT_TRUE(handled);
}

}  // namespace
}  // namespace qindrel::app
