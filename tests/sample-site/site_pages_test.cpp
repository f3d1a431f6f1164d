/*
 * Tests the sample site's answers with no server running. AnswerPath turns a request path into a
 * status, an HTML page and a cookie, and the helpers here pull the title and the address spans out
 * of that HTML. Paths come either from the harvest side's own URL builder, run over every city,
 * region and category, or from SearchPath, which writes the same shape by hand. The last cases
 * check OriginPath, which reduces a proxied request target to a path, and ParseListenAddress,
 * which splits a host from an optional port.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "harvest/city_table.h"
#include "harvest/search_url.h"
#include "listen_address.h"
#include "search_path.h"
#include "site_answer.h"
#include "text/ansi_text.h"

namespace qindrel::sample_site {
namespace {

constexpr std::string_view kSpanOpen = "<span class=\"addr\">";
constexpr std::string_view kSpanClose = "</span>";

// Splits on '\n' only. A trailing newline adds no empty last line, and a last line without one is
// still kept: for "a\nb", find gives npos on the second pass, so substr takes "b" and start jumps
// to the end.
std::vector<std::string> Lines(const std::string& html) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < html.size();) {
    const size_t end = html.find('\n', start);
    lines.push_back(html.substr(start, end - start));
    start = end == std::string::npos ? html.size() : end + 1;
  }
  return lines;
}

// The addresses in the page, checking on the way that each span stands on a line of its own.
std::vector<std::string> Addresses(const std::string& html) {
  std::vector<std::string> addresses;
  for (const std::string& line : Lines(html)) {
    if (line.find(kSpanOpen) == std::string::npos) continue;
    EXPECT_TRUE(line.starts_with(kSpanOpen) && line.ends_with(kSpanClose)) << line;
    // Takes what lies between the fixed tags. A 30-byte line with the 19-byte opening tag and the
    // 7-byte closing tag leaves 4 bytes of address.
    addresses.push_back(line.substr(kSpanOpen.size(), line.size() - kSpanOpen.size() - kSpanClose.size()));
  }
  return addresses;
}

std::string Title(const std::string& html) {
  const size_t open = html.find("<title>");
  const size_t close = html.find("</title>");
  if (open == std::string::npos || close == std::string::npos) return {};
  // 7 is the length of "<title>". The result is empty when either tag is missing.
  return html.substr(open + 7, close - open - 7);
}

// Writes the path with the fixed "/10/" segment: ("1", "g134", "5937", 2) gives
// "/search/category/1/10/g134r5937p2".
std::string SearchPath(std::string_view city, std::string_view category, std::string_view region, int page) {
  return "/search/category/" + std::string(city) + "/10/" + std::string(category) + "r" + std::string(region) +
         "p" + std::to_string(page);
}

// Every URL that the program can build, page 1, gets a UTF-8 page with a city title and shops.
TEST(SampleSite, AnswersEverySearchTheProgramBuilds) {
  const text::AnsiText page_one("1");
  for (const harvest::CityEntry& city : harvest::CityTable()) {
    for (const text::AnsiText& region : city.region_codes) {
      for (const text::AnsiText& category : harvest::CategoryTable()) {
        const std::string url = harvest::BuildSearchUrl(city, category, region, page_one).ToUtf8();
        const std::string path = url.substr(url.find('/', std::string_view("http://").size()));
        SCOPED_TRACE(path);
        const SiteAnswer answer = AnswerPath(path);
        ASSERT_EQ(answer.status, 200);
        EXPECT_FALSE(text::AnsiText::FromUtf8(answer.html).empty()) << "not well-formed UTF-8";
        EXPECT_TRUE(Title(answer.html).starts_with(city.display_name.ToUtf8()));
        const size_t shops = Addresses(answer.html).size();
        // Each first page carries between 10 and 15 shops, both ends included.
        EXPECT_GE(shops, 10u);
        EXPECT_LE(shops, 15u);
        EXPECT_FALSE(answer.cookie.empty());
      }
    }
  }
}

TEST(SampleSite, SamePathGivesSamePageAndOtherPagesOtherShops) {
  const std::string path = SearchPath("1", "g134", "5937", 1);
  const SiteAnswer first = AnswerPath(path);
  const SiteAnswer again = AnswerPath(path);
  EXPECT_EQ(first.html, again.html);
  EXPECT_EQ(first.cookie, again.cookie);
  // Changing only the page number, or only the category, must change the addresses listed.
  EXPECT_NE(Addresses(first.html), Addresses(AnswerPath(SearchPath("1", "g134", "5937", 2)).html));
  EXPECT_NE(Addresses(first.html), Addresses(AnswerPath(SearchPath("1", "g110", "5937", 1)).html));
}

TEST(SampleSite, AddressesAreStreetAddressesWithoutMarkup) {
  for (const std::string& address : Addresses(AnswerPath(SearchPath("7", "g110", "1949", 1)).html)) {
    // A missing 区 makes find return npos, which is never less than a position, so the check fails.
    EXPECT_LT(address.find("区"), address.find("号")) << address;
    EXPECT_EQ(address.find_first_of("<>&\n"), std::string::npos) << address;
  }
}

// A few shop pages, then pages without shops for every later page number.
TEST(SampleSite, ResultPagesRunOutAfterThreeToSix) {
  const std::vector<std::vector<std::string_view>> searches = {
      {"2", "g110", "14"}, {"1", "g26490", "8847"}, {"7", "g5672", "1952"}, {"4", "g133", "30509"}, {"2", "g1", "1"}};
  std::set<int> page_counts;
  for (const auto& search : searches) {
    SCOPED_TRACE(SearchPath(search[0], search[1], search[2], 1));
    // Page 0 is answered, but it holds no shops.
    EXPECT_TRUE(Addresses(AnswerPath(SearchPath(search[0], search[1], search[2], 0)).html).empty());
    int pages = 0;
    // Counts shop pages from page 1 up to the first empty one. The cap of 20 ends the loop even if
    // the pages never run out.
    while (pages < 20 && !Addresses(AnswerPath(SearchPath(search[0], search[1], search[2], pages + 1)).html).empty()) {
      ++pages;
    }
    EXPECT_GE(pages, 3);
    EXPECT_LE(pages, 6);
    for (int later = pages + 1; later <= pages + 10; ++later) {
      const SiteAnswer answer = AnswerPath(SearchPath(search[0], search[1], search[2], later));
      EXPECT_EQ(answer.status, 200);
      EXPECT_FALSE(Title(answer.html).empty());
      EXPECT_TRUE(Addresses(answer.html).empty()) << "page " << later;
    }
    page_counts.insert(pages);
  }
  // At least two of the five searches must differ in page count, so the count depends on the
  // search.
  EXPECT_GT(page_counts.size(), 1u) << "every search has the same number of pages";
}

TEST(SampleSite, UnknownPathsGetA404PageWithoutShops) {
  // Each path differs from a valid one in a single part: city 3, no page, "/11/", a category
  // without 'g', a trailing slash, an empty region, a negative page, or a twenty-digit page.
  const std::vector<std::string> paths = {
      "/",
      "/search/category/3/10/g110r14p1",
      "/search/category/2/10/g110r14",
      "/search/category/2/11/g110r14p1",
      "/search/category/2/10/110r14p1",
      "/search/category/2/10/g110r14p1/",
      "/search/category/2/10/g110rp1",
      "/search/category/2/10/g110r14p-1",
      "/search/category/2/10/g110r14p99999999999999999999",
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const SiteAnswer answer = AnswerPath(path);
    EXPECT_EQ(answer.status, 404);
    EXPECT_TRUE(Addresses(answer.html).empty());
    EXPECT_FALSE(text::AnsiText::FromUtf8(answer.html).empty());
  }
}

TEST(SampleSite, TakesThePathOfAProxiedRequest) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/search/category/2/10/g110r14p1", "/search/category/2/10/g110r14p1"},
      {"http://127.0.0.1:8563/search/category/2/10/g110r14p1", "/search/category/2/10/g110r14p1"},
      {"http://www.example.com/search/category/2/10/g110r14p1", "/search/category/2/10/g110r14p1"},
      {"http://www.example.com", "/"},
      {"https://www.example.com/search/category/2/10/g110r14p1",
       "https://www.example.com/search/category/2/10/g110r14p1"},
  };
  // Absolute http targets lose their scheme and host, a bare host becomes "/", and an https target
  // is kept whole.
  for (const auto& [target, path] : cases) EXPECT_EQ(OriginPath(target), path) << target;
}

TEST(ListenAddress, ParsesHostAndOptionalPort) {
  struct Case {
    const char* text;
    bool valid;
    const char* host;
    int port;
  };
  // The port is 80 when none is given and 0 is accepted. Anything above 65535, or with trailing
  // text, is rejected, and IPv6 hosts lose their brackets.
  const std::vector<Case> cases = {
      {"127.0.0.1:8563", true, "127.0.0.1", 8563},
      {"localhost", true, "localhost", 80},
      {"127.0.0.1:0", true, "127.0.0.1", 0},
      {"[::1]:9000", true, "::1", 9000},
      {"[::1]", true, "::1", 80},
      {"", false, "", 0},
      {":8563", false, "", 0},
      {"127.0.0.1:", false, "", 0},
      {"127.0.0.1:http", false, "", 0},
      {"127.0.0.1:65536", false, "", 0},
      {"127.0.0.1:80x", false, "", 0},
      {"[::1", false, "", 0},
      {"[::1]x", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<ListenAddress> address = ParseListenAddress(c.text);
    ASSERT_EQ(address.has_value(), c.valid);
    // The host and port of an invalid case are never compared.
    if (!c.valid) continue;
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->port, c.port);
  }
}

}  // namespace
}  // namespace qindrel::sample_site
