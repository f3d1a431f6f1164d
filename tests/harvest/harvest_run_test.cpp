// The harvest's own steps against a window that records what it is told, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "harvest/harvest_run.h"
#include "harvest/row_limits.h"
#include "support/loopback_site.h"
#include "support/system_proxy.h"

namespace qindrel::harvest {
namespace {

using text::AnsiText;

// Records every call as a line of text; the site reads the record while a fetch waits.
class RecordingWindow : public HarvestWindow {
 public:
  void SetControlEnabled(Control control, bool enabled) override {
    static const char* const names[] = {"generate", "next", "city", "mode"};
    Record(std::string(enabled ? "enable " : "disable ") + names[static_cast<int>(control)]);
  }
  int CitySelection() const override { return city_selection; }
  void SetStatusText(const AnsiText& text) override { Record("status " + text.ToUtf8()); }
  int AppendRow() override {
    Record("append");
    return rows++;
  }
  void SetCellText(int row, int column, const AnsiText& text) override {
    Record("cell " + std::to_string(row) + "," + std::to_string(column) + " " + text.ToUtf8());
  }
  int RowCount() const override { return rows; }
  void WaitForFetch(const std::function<void()>& fetch) override {
    Record("wait");
    fetch();
  }

  std::vector<std::string> Calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
  }

  int city_selection = 0;
  int rows = 0;

 private:
  void Record(std::string call) {
    const std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }

  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

// The site stands where the system proxy points.
class HarvestRunTest : public testing::Test {
 protected:
  HarvestRunTest()
      : site_([this](const test::SeenRequest& request) {
          calls_at_fetch_.push_back(window_.Calls());
          urls_.push_back(request.target);
          return test::Reply{200, page_, {}};
        }) {}

  RecordingWindow window_;
  HarvestState state_;
  text::PatternMatcher matcher_;
  // A clock that stands still: every Generate draws the same numbers, which the tests can name.
  NumberDraw draw_{[] { return 1234u; }};
  HttpClient http_;
  HarvestRun run_{window_, state_, matcher_, draw_, http_};
  std::string page_ = "<title>美食</title><span class=\"addr\">建国路1号</span><span class=\"addr\">光华路2号</span>";
  std::vector<std::vector<std::string>> calls_at_fetch_;
  std::vector<std::string> urls_;
  test::LoopbackSite site_;
  test::SystemProxy proxy_{site_.HostPort()};
};

TEST_F(HarvestRunTest, GenerateShowsTheBusyStateBeforeTheFetchAndTheCountAfter) {
  run_.Generate();
  ASSERT_EQ(calls_at_fetch_.size(), 1u);
  const std::vector<std::string> before_fetch = {"enable next", "status 正在生成地址，请稍等。", "disable city",
                                                 "disable generate", "wait"};
  EXPECT_EQ(calls_at_fetch_[0], before_fetch);

  std::vector<std::string> expected = before_fetch;
  for (const char* call : {"append", "cell 0,0 1", "cell 0,1 美食建国路1号", "append", "cell 1,0 2",
                           "cell 1,1 美食光华路2号", "status 现在已经生成了2条地址！"}) {
    expected.push_back(call);
  }
  EXPECT_EQ(window_.Calls(), expected);
  EXPECT_EQ(state_.row_serial, 2);
  EXPECT_EQ(state_.row_text, AnsiText::FromUtf8("美食光华路2号"));
  EXPECT_EQ(state_.page_number, AnsiText("1"));
}

TEST_F(HarvestRunTest, TheCategoryIsDrawnAfterTheRegion) {
  run_.Generate();
  // At tick 1234 the generator gives 3558, then 13321: the region takes the first value, the
  // category the second, and the last draw kept is the category's (1 + 13321 mod 20).
  const auto& regions = CityTable()[0].region_codes;
  EXPECT_EQ(state_.region_code, regions[3558 % regions.size()]);
  EXPECT_EQ(state_.last_draw, 2);
  EXPECT_EQ(state_.category_code, CategoryTable()[1]);
  ASSERT_EQ(urls_.size(), 1u);
  EXPECT_NE(urls_[0].find("/10/" + state_.category_code.ToUtf8() + "r" + state_.region_code.ToUtf8() + "p1"),
            std::string::npos);
}

TEST_F(HarvestRunTest, NextPageDrawsNothingTouchesNotNextPageAndCountsOn) {
  run_.Generate();
  const HarvestState after_generate = state_;
  const size_t calls_before = window_.Calls().size();
  for (const char* page : {"2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}) {
    run_.NextPage();
    EXPECT_EQ(state_.page_number, AnsiText(page));
  }
  EXPECT_EQ(state_.category_code, after_generate.category_code);
  EXPECT_EQ(state_.region_code, after_generate.region_code);
  EXPECT_EQ(state_.last_draw, after_generate.last_draw);
  EXPECT_EQ(state_.row_serial, 22);

  const std::vector<std::string> calls = window_.Calls();
  const std::vector<std::string> first_next_page(calls.begin() + static_cast<long>(calls_before),
                                                 calls.begin() + static_cast<long>(calls_before) + 4);
  EXPECT_EQ(first_next_page, (std::vector<std::string>{"status 正在生成地址，请稍等。", "disable city",
                                                       "disable generate", "wait"}));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "enable next"), 1);
  EXPECT_EQ(calls.back(), "status 现在已经生成了22条地址！");
}

TEST_F(HarvestRunTest, ACityThatDoesNotResolveStopsBeforeTheFetch) {
  for (int selection : {4, -2, 100}) {
    SCOPED_TRACE(selection);
    window_.city_selection = selection;
    run_.Generate();
    run_.NextPage();
  }
  EXPECT_TRUE(urls_.empty());
  for (const std::string& call : window_.Calls()) EXPECT_EQ(call, "enable next");
  EXPECT_EQ(state_.row_serial, 0);
}


// A body that does not convert to GB18030 as a whole adds no row, and the report names why.
TEST_F(HarvestRunTest, APageThatIsNoTextAddsNoRowsAndIsReportedWithItsReason) {
  std::vector<FetchFailure> reported;
  HarvestRun run(window_, state_, matcher_, draw_, http_,
                 [&](const AnsiText&, const PageFetch& fetch) { reported.push_back(fetch.failure); });
  const std::string rows = "<title>美食</title><span class=\"addr\">建国路1号</span>";
  for (const std::string& page : {rows + "\xFF", rows + "\uE78D", rows}) {
    page_ = page;
    run.Generate();
  }
  EXPECT_EQ(reported, (std::vector<FetchFailure>{FetchFailure::kNotUtf8, FetchFailure::kNotGb18030}));
  EXPECT_EQ(state_.row_serial, 1) << "only the last page gave a row";
  EXPECT_EQ(state_.page_text, rows);
}

// The list is bounded: a page that would take it past its limit adds none of its rows, and the
// status says how many the list holds, as after any failed page.
TEST_F(HarvestRunTest, APageThatWouldPassTheListsLimitAddsNoRows) {
  struct Case {
    int rows_before;
    int rows_after;
  };
  for (const Case& c : {Case{kMaxListRows - 2, kMaxListRows}, Case{kMaxListRows - 1, kMaxListRows - 1},
                        Case{kMaxListRows, kMaxListRows}}) {
    SCOPED_TRACE(c.rows_before);
    window_.rows = c.rows_before;
    run_.Generate();
    EXPECT_EQ(window_.rows, c.rows_after);
    EXPECT_EQ(window_.Calls().back(), "status 现在已经生成了" + std::to_string(c.rows_after) + "条地址！");
  }
}

}  // namespace
}  // namespace qindrel::harvest
