// Generate and Next page through the real window, its real fetch and a loopback site.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <regex>

#include "harvest/city_table.h"
#include "harvest_site_fixture.h"

namespace qindrel::app {
namespace {

// Serves pages by number and checks the two states the buttons switch between.
class HarvestTest : public HarvestSiteTest {
 protected:
  // Serves `pages[n]` as page n of any search; later pages hold no address.
  void ServePages(std::map<int, std::string> pages) {
    // PageNumberOf takes the number after the URL's last 'p'; a number not in the map, -1
    // included, gets a result page with no address.
    page_for_ = [pages = std::move(pages)](const std::string& url) {
      const auto page = pages.find(PageNumberOf(url));
      return test::Reply{200, page == pages.end() ? ResultPage("无结果", {}) : page->second, {}};
    };
  }

  // Idle: nothing listed, the serial back at 0, 生成 and 组合框1 usable, 下一页 not.
  void ExpectIdle() {
    EXPECT_EQ(window_->RowCount(), 0);
    EXPECT_EQ(values_.harvest.row_serial, 0);
    EXPECT_TRUE(Find("按钮_生成")->isEnabled());
    EXPECT_FALSE(Find("按钮_下一页")->isEnabled());
    EXPECT_TRUE(Find("组合框1")->isEnabled());
  }

  // Paging is the reverse: after 生成 only 下一页 of the three is usable.
  void ExpectPaging() {
    EXPECT_FALSE(Find("按钮_生成")->isEnabled());
    EXPECT_TRUE(Find("按钮_下一页")->isEnabled());
    EXPECT_FALSE(Find("组合框1")->isEnabled());
  }
};

TEST_F(HarvestTest, RowsAreNumberedAcrossPagesAndTheCountCoversTheWholeList) {
  ServePages({{1, ResultPage("朝阳区美食", Addresses(15, "朝阳区建国路"))},
              {2, ResultPage("朝阳区美食", Addresses(12, "朝阳区光华路"))}});
  Click("按钮_生成");
  ASSERT_EQ(window_->RowCount(), 15);
  EXPECT_EQ(Status(), "现在已经生成了15条地址！");
  ExpectPaging();

  Click("按钮_下一页");
  ASSERT_EQ(window_->RowCount(), 27);
  EXPECT_EQ(Status(), "现在已经生成了27条地址！");
  // Numbering runs on across pages: page 2's rows are 16 to 27, not 1 to 12.
  for (int row = 0; row < 27; ++row) EXPECT_EQ(Cell(row, 0), std::to_string(row + 1));
  EXPECT_EQ(Cell(0, 1), "朝阳区美食朝阳区建国路1号");  // a 10-byte title is the whole prefix
  EXPECT_EQ(Cell(14, 1), "朝阳区美食朝阳区建国路15号");
  EXPECT_EQ(Cell(15, 1), "朝阳区美食朝阳区光华路1号");
  EXPECT_EQ(Cell(26, 1), "朝阳区美食朝阳区光华路12号");
  EXPECT_EQ(values_.harvest.row_serial, 27);
  ExpectPaging();
}

// Page 2 is not in the map, so 下一页 gets the empty result page and adds nothing.
TEST_F(HarvestTest, APageWithoutAddressesKeepsTheCountAndNextPageEnabled) {
  ServePages({{1, ResultPage("美食", Addresses(3, "建国路"))}});
  Click("按钮_生成");
  Click("按钮_下一页");
  EXPECT_EQ(window_->RowCount(), 3);
  EXPECT_EQ(Status(), "现在已经生成了3条地址！");
  ExpectPaging();
}

TEST_F(HarvestTest, PagesAreRequestedInOrderOfOneDrawnSearch) {
  ServePages({});
  Click("按钮_生成");
  for (int i = 0; i < 10; ++i) Click("按钮_下一页");

  const std::vector<std::string> urls = RequestedUrls();
  // Eleven requests in all: one for 生成 and one per 下一页.
  ASSERT_EQ(urls.size(), 11u);
  // The host's dots and brackets are escaped so they match literally; the groups capture the g
  // code, the r code and a page number without leading zeros.
  const std::regex search("http://" + std::regex_replace(QINDREL_TEST_SITE_HOST, std::regex(R"([.\[\]])"), R"(\$&)") +
                          R"(/search/category/2/10/(g\d+)r(\d+)p([1-9]\d*))");
  std::smatch first;
  ASSERT_TRUE(std::regex_match(urls[0], first, search)) << urls[0];
  // The r code drawn must be one of the region codes of city entry 0.
  const harvest::CityEntry& beijing = *harvest::ResolveCity(0);
  EXPECT_NE(std::find(beijing.region_codes.begin(), beijing.region_codes.end(), text::AnsiText(first[2].str())),
            beijing.region_codes.end());
  for (size_t i = 0; i < urls.size(); ++i) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(urls[i], match, search)) << urls[i];
    EXPECT_EQ(match[1], first[1]);  // Next page draws nothing
    EXPECT_EQ(match[2], first[2]);
    // Pages run 1 to 11 in request order.
    EXPECT_EQ(match[3], std::to_string(i + 1));
  }
}

TEST_F(HarvestTest, CancelEmptiesTheListAndTheNextGenerateStartsAfresh) {
  ServePages({{1, ResultPage("美食", Addresses(15, "建国路"))}, {2, ResultPage("美食", Addresses(12, "光华路"))}});
  Click("按钮_生成");
  Click("按钮_下一页");
  ASSERT_EQ(window_->RowCount(), 27);

  Click("按钮_取消");
  ExpectIdle();
  // 取消 empties the list and resets the serial, but the status label is left as it was.
  EXPECT_EQ(Status(), "现在已经生成了27条地址！");  // the last count stays

  // The fresh search uses the newly selected city and begins again at page 1 and row 1.
  window_->SelectCity(2);
  Click("按钮_生成");
  EXPECT_EQ(window_->RowCount(), 15);
  EXPECT_EQ(Cell(0, 0), "1");
  EXPECT_EQ(PageNumberOf(RequestedUrls().back()), 1);
  EXPECT_NE(RequestedUrls().back().find("/search/category/7/10/"), std::string::npos);  // 深圳
}

TEST_F(HarvestTest, CancelOnAnEmptyListReturnsToIdle) {
  // A serial left at 5 with no rows is still reset to 0 by 取消, and no page is requested.
  values_.harvest.row_serial = 5;
  Click("按钮_取消");
  ExpectIdle();
  EXPECT_TRUE(RequestedUrls().empty());
}

TEST_F(HarvestTest, WithNothingSelectedTheSearchIsForBeijing) {
  ServePages({});
  // With -1 no entry is selected; the URL still carries category 2, as for entry 0.
  window_->SelectCity(-1);
  Click("按钮_生成");
  ASSERT_EQ(RequestedUrls().size(), 1u);
  EXPECT_NE(RequestedUrls()[0].find("/search/category/2/10/"), std::string::npos);
}

TEST_F(HarvestTest, AFailedFetchAddsNoRowAndStillEndsPaging) {
  // The first reply holds three good addresses, yet one trailing byte that is not UTF-8 makes the
  // whole page yield nothing.
  const std::pair<const char*, test::Reply> failures[] = {
      {"not UTF-8", {200, ResultPage("美食", Addresses(3, "建国路")) + "\xFF", {}}},
      {"empty body", {200, "", {}}},
      {"server error page", {500, "<html>error</html>", {}}},
  };
  for (const auto& [what, reply] : failures) {
    SCOPED_TRACE(what);
    page_for_ = [reply](const std::string&) { return reply; };
    // 取消 first so that 生成 is enabled; after each failure the window is still left paging.
    Click("按钮_取消");
    Click("按钮_生成");
    EXPECT_EQ(window_->RowCount(), 0);
    EXPECT_EQ(Status(), "现在已经生成了0条地址！");
    EXPECT_TRUE(values_.harvest.title_prefix.empty());
    ExpectPaging();
  }
}

// What a page's markup gives: the rows' column 1, in order.
struct MarkupCase {
  const char* what;
  std::string page;
  std::vector<std::string> rows;
};

TEST_F(HarvestTest, RowsFollowThePageMarkup) {
  // Tag and attribute names match in any case, the first title wins, spaces are kept, and a line
  // feed inside a span or title drops that match: no row for such a span, no prefix for such a
  // title.
  const MarkupCase cases[] = {
      {"capital tags and attribute",
       "<TITLE>美食</TITLE><SPAN CLASS=\"ADDR\">建国路1号</SPAN>",
       {"美食建国路1号"}},
      {"line feed inside a span",
       "<title>美食</title><span class=\"addr\">建国路\n1号</span><span class=\"addr\">光华路2号</span>",
       {"美食光华路2号"}},
      {"two titles: the first counts",
       "<title>第一</title><title>第二</title><span class=\"addr\">建国路1号</span>",
       {"第一建国路1号"}},
      {"no title: the bare address", "<span class=\"addr\">建国路1号</span>", {"建国路1号"}},
      {"title with a line feed: no prefix", "<title>美\n食</title><span class=\"addr\">建国路1号</span>",
       {"建国路1号"}},
      {"empty span: the prefix alone", "<title>美食</title><span class=\"addr\"></span>", {"美食"}},
      {"two spans on one line",
       "<title>美食</title><span class=\"addr\">甲1号</span><span class=\"addr\">乙2号</span>",
       {"美食甲1号", "美食乙2号"}},
      {"spaces kept", "<title> 美食 </title><span class=\"addr\"> 建国路1号 </span>", {" 美食  建国路1号 "}},
  };
  for (const MarkupCase& c : cases) {
    SCOPED_TRACE(c.what);
    Serve(c.page);
    // Each case starts from an empty list, so the row count is that page's alone.
    Click("按钮_取消");
    Click("按钮_生成");
    ASSERT_EQ(window_->RowCount(), static_cast<int>(c.rows.size()));
    for (size_t row = 0; row < c.rows.size(); ++row) EXPECT_EQ(Cell(static_cast<int>(row), 1), c.rows[row]);
  }
}

TEST_F(HarvestTest, TheTitlePrefixKeepsWholeCharactersOfAtMostTenBytes) {
  // The budget counts GB18030 bytes: ASCII 1, these Chinese characters 2, U+20000 4. "ABC北京" is 7
  // bytes, and U+20000 would end at 11, so the cut stays at 7; "AB北京" is 6 bytes, plus 4 makes
  // exactly 10.
  const std::pair<std::string, std::string> titles[] = {
      {"美食", "美食"},                              // shorter than ten bytes: all of it
      {"A北京市朝阳区美食", "A北京市朝"},            // a letter and four characters: 9 bytes
      {"北京市朝阳区美食", "北京市朝阳"},            // exactly ten bytes
      {"ABCDEFGHIJKL", "ABCDEFGHIJ"},
      {"ABC北京\U00020000区", "ABC北京"},            // a four-byte character would end at byte 11
      {"AB北京\U00020000区", "AB北京\U00020000"},    // ... or fits exactly
  };
  for (const auto& [title, prefix] : titles) {
    SCOPED_TRACE(title);
    Serve(ResultPage(title, {"建国路1号"}));
    Click("按钮_取消");
    Click("按钮_生成");
    ASSERT_EQ(window_->RowCount(), 1);
    // The prefix is joined to the address with nothing between them.
    EXPECT_EQ(Cell(0, 1), prefix + "建国路1号");
  }
}

}  // namespace
}  // namespace qindrel::app
