// While a page is fetched the window stays alive: it paints and runs its timers, and what the
// user does meanwhile is handled after the page, in order, never inside the harvest.
#include <QAccessible>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "harvest_site_fixture.h"

namespace qindrel::app {
namespace {

using namespace std::chrono_literals;

class FetchWaitTest : public HarvestSiteTest {
 protected:
  // The site holds its answer until Release(), or for a few seconds at most, so that a window
  // that cannot act during the wait still ends the test.
  void HoldThePage(const std::string& page) {
    page_for_ = [this, page](const std::string&) {
      std::unique_lock lock(mutex_);
      released_.wait_for(lock, 5s, [this] { return released; });
      return test::Reply{200, page, {}};
    };
  }

  void Release() {
    const std::lock_guard lock(mutex_);
    released = true;
    released_.notify_all();
  }

  // Runs `during` once the fetch has started, from the window's own event loop, then lets the
  // page come. Records whether that happened before the page was in.
  void DuringTheWait(std::function<void()> during) {
    QTimer::singleShot(50, window_.get(), [this, during = std::move(during)] {
      ran_during_wait = !released;
      during();
      Release();
    });
  }

  bool released = false;
  bool ran_during_wait = false;

 private:
  std::mutex mutex_;
  std::condition_variable released_;
};

// A click on 取消 during the wait is handled after the page: its rows are added and then
// removed, not the other way round.
TEST_F(FetchWaitTest, CancelDuringTheWaitEmptiesTheListAfterThePage) {
  HoldThePage(ResultPage("美食", Addresses(3, "建国路")));
  DuringTheWait([this] {
    EXPECT_EQ(window_->RowCount(), 0);
    Click("按钮_取消");
    EXPECT_EQ(window_->RowCount(), 0);
  });

  Click("按钮_生成");

  EXPECT_TRUE(ran_during_wait) << "the window's event loop stood still during the fetch";
  EXPECT_EQ(window_->RowCount(), 0);
  EXPECT_EQ(values_.harvest.row_serial, 0);
  EXPECT_EQ(Status(), "现在已经生成了3条地址！");
  EXPECT_TRUE(Find("按钮_生成")->isEnabled());
  EXPECT_FALSE(Find("按钮_下一页")->isEnabled());
}

// A close during the wait (Esc, the close button) closes the window once the page is in.
TEST_F(FetchWaitTest, CloseDuringTheWaitClosesAfterThePage) {
  HoldThePage(ResultPage("美食", Addresses(2, "建国路")));
  bool open_after_close = false;
  DuringTheWait([this, &open_after_close] {
    window_->close();
    open_after_close = window_->isVisible();
  });

  Click("按钮_生成");

  EXPECT_TRUE(ran_during_wait);
  EXPECT_TRUE(open_after_close) << "closed inside the harvest";
  EXPECT_EQ(window_->RowCount(), 2);
  EXPECT_FALSE(window_->isVisible());
}

// One input given during the wait: a click or a key as the window system delivers it, a screen
// reader's Press, or a close.
struct Input {
  enum Kind { kClick, kPress, kEscape, kClose } kind;
  const char* button = nullptr;
};

struct HeldInputCase {
  const char* name;
  std::vector<Input> during_wait;
  int requests;  // pages asked for in all
  int rows;
  bool next_page_enabled;
  bool open;
};

class HeldInputTest : public FetchWaitTest, public testing::WithParamInterface<HeldInputCase> {
 protected:
  void Give(const Input& input) {
    QWindow* handle = window_->windowHandle();
    switch (input.kind) {
      case Input::kClick: {
        const auto* button = Find<QPushButton>(input.button);
        QTest::mouseClick(handle, Qt::LeftButton, {}, button->mapTo(window_.get(), button->rect().center()));
        break;
      }
      case Input::kPress:
        QAccessible::queryAccessibleInterface(Find<QPushButton>(input.button))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        break;
      case Input::kEscape:
        QTest::keyClick(handle, Qt::Key_Escape);
        break;
      case Input::kClose:
        window_->close();
        break;
    }
  }
};

// Whatever its source, input given during the wait is handled after the page in the order it
// came, each against the window as it is when its turn comes; a close drops what came after it.
TEST_P(HeldInputTest, IsHandledAfterThePageInArrivalOrder) {
  const HeldInputCase& c = GetParam();
  HoldThePage(ResultPage("美食", Addresses(3, "建国路")));
  DuringTheWait([this, &c] {
    for (const Input& input : c.during_wait) Give(input);
    EXPECT_EQ(window_->RowCount(), 0) << "handled before the page";
    EXPECT_TRUE(window_->isVisible()) << "closed before the page";
  });

  Click("按钮_生成");

  EXPECT_TRUE(ran_during_wait);
  EXPECT_EQ(RequestedUrls().size(), static_cast<size_t>(c.requests));
  EXPECT_EQ(window_->RowCount(), c.rows);
  EXPECT_EQ(Find("按钮_下一页")->isEnabled(), c.next_page_enabled);
  EXPECT_EQ(window_->isVisible(), c.open);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, HeldInputTest,
    testing::Values(
        // 取消 disables 下一页, so the Press on it that follows does nothing, as a click would.
        HeldInputCase{"PressCancelThenNextPage", {{Input::kPress, "按钮_取消"}, {Input::kPress, "按钮_下一页"}}, 1, 0,
                      false, true},
        HeldInputCase{"ClickCancelThenPressNextPage", {{Input::kClick, "按钮_取消"}, {Input::kPress, "按钮_下一页"}}, 1,
                      0, false, true},
        // In the other order, 下一页 fetches its page first and 取消 then empties the list.
        HeldInputCase{"PressNextPageThenClickCancel", {{Input::kPress, "按钮_下一页"}, {Input::kClick, "按钮_取消"}}, 2,
                      0, false, true},
        HeldInputCase{"CloseThenPressNextPage", {{Input::kClose}, {Input::kPress, "按钮_下一页"}}, 1, 3, true, false},
        HeldInputCase{"EscapeThenClickNextPage", {{Input::kEscape}, {Input::kClick, "按钮_下一页"}}, 1, 3, true, false},
        HeldInputCase{"ClickNextPageThenClose", {{Input::kClick, "按钮_下一页"}, {Input::kClose}}, 2, 6, true, false}),
    [](const testing::TestParamInfo<HeldInputCase>& info) { return std::string(info.param.name); });

// The window repaints while it waits: a change made during the wait reaches the screen then.
TEST_F(FetchWaitTest, TheWindowPaintsDuringTheWait) {
  HoldThePage(ResultPage("美食", {}));
  int paints = 0;
  struct PaintCounter : QObject {
    int& count;
    explicit PaintCounter(int& c) : count(c) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++count;
      return false;
    }
  } counter(paints);
  QWidget* status = window_->findChild<QStatusBar*>();
  status->installEventFilter(&counter);
  QTimer::singleShot(50, window_.get(), [&] {
    paints = 0;
    status->update();
    QTimer::singleShot(200, window_.get(), [&] {
      ran_during_wait = !released && paints > 0;
      Release();
    });
  });

  Click("按钮_生成");

  EXPECT_TRUE(ran_during_wait) << "no paint during the wait";
}

}  // namespace
}  // namespace qindrel::app
