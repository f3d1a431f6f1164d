#include "harvest/page_rows.h"
#include "harvest/row_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qindrel::harvest {
namespace {

using text::AnsiText;

struct PageCase {
  const char* what;
  std::string page;  // UTF-8
  std::string prefix;
  std::vector<std::string> addresses;
};

TEST(ReadPageRows, GivesThePrefixAndEveryAddressInPageOrder) {
  const PageCase cases[] = {
      {"plain", "<title>北京美食</title><span class=\"addr\">建国路1号</span>\n<span class=\"addr\">光华路2号</span>",
       "北京美食", {"建国路1号", "光华路2号"}},
      {"capital letters", "<TITLE>美食</TITLE><SPAN CLASS=\"ADDR\">建国路1号</SPAN>", "美食", {"建国路1号"}},
      // "ſ" (U+017F) is "s" under Unicode's case folding; as a match it would give a row of the
      // prefix alone, since the marker search cannot find "<span" in it.
      {"long s is no s",
       "<title>美食</title><ſpan class=\"addr\">甲1号</ſpan><span claſs=\"addr\">乙2号</span>"
       "<span class=\"addr\">丙3号</span>",
       "美食", {"丙3号"}},
      {"empty page", "", "", {}},
      {"no title", "<span class=\"addr\">建国路1号</span>", "", {"建国路1号"}},
      {"cut at ten bytes, whole characters", "<title>A北京市朝阳区美食</title>", "A北京市朝", {}},
  };
  text::PatternMatcher matcher;
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.what);
    const PageRows rows = ReadPageRows(matcher, AnsiText::FromUtf8(c.page));
    EXPECT_EQ(rows.title_prefix.ToUtf8(), c.prefix);
    std::vector<std::string> addresses;
    for (const AnsiText& address : rows.addresses) addresses.push_back(address.ToUtf8());
    EXPECT_EQ(addresses, c.addresses);
  }
}


// A flood of spans (millions fit in a small gzipped reply) is no result page: past the limit,
// the page gives nothing at all, as a failed fetch does.
TEST(ReadPageRows, APageOfMoreSpansThanTheLimitGivesNothing) {
  text::PatternMatcher matcher;
  for (const int spans : {kMaxPageAddresses, kMaxPageAddresses + 1}) {
    SCOPED_TRACE(spans);
    std::string page = "<title>美食</title>";
    for (int i = 0; i < spans; ++i) page += "<span class=\"addr\"></span>";
    const PageRows rows = ReadPageRows(matcher, AnsiText::FromUtf8(page));
    const bool within = spans <= kMaxPageAddresses;
    EXPECT_EQ(rows.addresses.size(), within ? static_cast<std::size_t>(spans) : 0u);
    EXPECT_EQ(rows.title_prefix.ToUtf8(), within ? "美食" : "");
    EXPECT_EQ(rows.too_many_addresses, !within);
  }
}

}  // namespace
}  // namespace qindrel::harvest
