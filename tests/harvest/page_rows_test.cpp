#include "harvest/page_rows.h"
#include "harvest/row_limits.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace qindrel::harvest {
namespace {

struct PageCase {
  const char* what;
  std::string body;
  std::string prefix;
  std::vector<std::string> addresses;
  FetchFailure unreadable = FetchFailure::kNone;
};

void ExpectPages(std::span<const PageCase> cases) {
  text::PatternMatcher matcher;
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.what);
    const PageRows rows = ReadPageRows(matcher, c.body);
    EXPECT_EQ(rows.title_prefix, c.prefix);
    EXPECT_EQ(rows.addresses, c.addresses);
    EXPECT_EQ(rows.unreadable, c.unreadable);
  }
}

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
      {"cut at ten GB18030 bytes, whole characters", "<title>A北京市朝阳区美食</title>", "A北京市朝", {}},
      {"a four-byte character counts four", "<title>美食\U00020000x</title>", "美食\U00020000x", {}},
      {"a title over lines is no title", "<title>美\n食</title><span class=\"addr\">甲</span>", "", {"甲"}},
  };
  ExpectPages(cases);
}

// The body is read as its conversion to GB18030 would read it: as a whole or not at all, and
// up to its first NUL.
TEST(ReadPageRows, ReadsTheBodyAsTheWholeConversionWould) {
  const std::string page = "<title>美食</title><span class=\"addr\">甲1号</span>";
  const PageCase cases[] = {
      {"GB18030 bytes", "<title>\xC3\xC0\xCA\xB3</title><span class=\"addr\">x</span>", "", {},
       FetchFailure::kNotUtf8},
      {"a bad byte after the rows", page + "\xFF", "", {}, FetchFailure::kNotUtf8},
      {"a character cut off at the end", page + "\xE5\x8C", "", {}, FetchFailure::kNotUtf8},
      {"an overlong form", page + "\xC0\xBC", "", {}, FetchFailure::kNotUtf8},
      {"a surrogate", page + "\xED\xA0\x80", "", {}, FetchFailure::kNotUtf8},
      {"a character without a GB18030 form", page + "\uE78D", "", {}, FetchFailure::kNotGb18030},
      {"the last of them", "\uE864" + page, "", {}, FetchFailure::kNotGb18030},
      {"its neighbour has one", page + "\uE865", "美食", {"甲1号"}},
      {"the text ends at the NUL", page + std::string(1, '\0') + "<span class=\"addr\">乙</span>", "美食", {"甲1号"}},
      {"a bad byte after the NUL still fails", page + std::string(1, '\0') + "\xFF", "", {}, FetchFailure::kNotUtf8},
      {"a NUL first is an empty page", std::string(1, '\0') + page, "", {}},
  };
  ExpectPages(cases);
}

// A flood of spans (millions fit in a small gzipped reply) is no result page: past the limit,
// the page gives nothing at all, as a failed fetch does.
TEST(ReadPageRows, APageOfMoreSpansThanTheLimitGivesNothing) {
  text::PatternMatcher matcher;
  for (const int spans : {kMaxPageAddresses, kMaxPageAddresses + 1}) {
    SCOPED_TRACE(spans);
    std::string page = "<title>美食</title>";
    for (int i = 0; i < spans; ++i) page += "<span class=\"addr\"></span>";
    const PageRows rows = ReadPageRows(matcher, page);
    const bool within = spans <= kMaxPageAddresses;
    EXPECT_EQ(rows.addresses.size(), within ? static_cast<std::size_t>(spans) : 0u);
    EXPECT_EQ(rows.title_prefix, within ? "美食" : "");
    EXPECT_EQ(rows.too_many_addresses, !within);
  }
}

}  // namespace
}  // namespace qindrel::harvest
