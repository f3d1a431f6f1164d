#include "robots_rules.h"

#include <gtest/gtest.h>

namespace qindrel::cli {
namespace {

constexpr char kAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

struct RobotsCase {
  const char* name;
  const char* robots_txt;
  const char* path;
  bool allowed;
};

TEST(RobotsRules, ObeysTheGroupsForItsAgentAndForEveryone) {
  const RobotsCase cases[] = {
      {"empty file", "", "/search/category/2/10/g110r14p1", true},
      {"everything forbidden", "User-agent: *\nDisallow: /\n", "/search/category/2/10/g110r14p1", false},
      {"search forbidden", "User-agent: *\nDisallow: /search\n", "/search/category/2/10/g110r14p1", false},
      {"another path forbidden", "User-agent: *\nDisallow: /shop\n", "/search/category/2/10/g110r14p1", true},
      {"empty disallow", "User-agent: *\nDisallow:\n", "/search", true},
      {"another crawler's group", "User-agent: OtherBot\nDisallow: /\n", "/search", true},
      {"our product token, any case", "User-agent: mozilla\nDisallow: /search\n", "/search", false},
      {"the whole agent string is no token", "User-agent: Mozilla/4.0\nDisallow: /\n", "/search", true},
      {"both groups count", "User-agent: Mozilla\nDisallow: /a\n\nUser-agent: *\nDisallow: /search\n", "/search/x",
       false},
      {"agents share a group", "User-agent: OtherBot\nUser-agent: *\nDisallow: /search\n", "/search", false},
      {"a group ends at the next agent line after rules",
       "User-agent: *\nDisallow: /a\nUser-agent: OtherBot\nDisallow: /search\n", "/search", true},
      {"rules before any group", "Disallow: /search\n", "/search", true},
      {"longer allow wins", "User-agent: *\nDisallow: /search\nAllow: /search/category/2\n",
       "/search/category/2/10/g110r14p1", true},
      {"longer disallow wins", "User-agent: *\nAllow: /search\nDisallow: /search/category/2\n",
       "/search/category/2/10/g110r14p1", false},
      {"allow wins a tie", "User-agent: *\nDisallow: /search\nAllow: /search\n", "/search/x", true},
      {"wildcard", "User-agent: *\nDisallow: /search/*/10/g110\n", "/search/category/2/10/g110r14p1", false},
      {"wildcard elsewhere", "User-agent: *\nDisallow: /search/*/10/g110\n", "/search/category/2/10/g112r14p1", true},
      {"end anchor matches", "User-agent: *\nDisallow: /*p1$\n", "/search/category/2/10/g110r14p1", false},
      {"end anchor does not", "User-agent: *\nDisallow: /*p1$\n", "/search/category/2/10/g110r14p12", true},
      {"comments, spaces, CRLF and key case", "# hi\r\nuser-AGENT :  * # all\r\n  DISALLOW: /search # no\r\n",
       "/search", false},
      {"a path is matched from its start", "User-agent: *\nDisallow: /category\n", "/search/category/2", true},
      {"case of the path counts", "User-agent: *\nDisallow: /Search\n", "/search", true},
  };
  for (const RobotsCase& c : cases) {
    EXPECT_EQ(RobotsRules(c.robots_txt, kAgent).Allows(c.path), c.allowed) << c.name;
  }
}

TEST(RobotsRules, NoFileAllowsEverything) { EXPECT_TRUE(RobotsRules().Allows("/search")); }

TEST(RobotsRules, TakesTheLongestCrawlDelayOfItsGroups) {
  const struct {
    const char* robots_txt;
    double seconds;
  } cases[] = {
      {"User-agent: *\nCrawl-delay: 2.5\n", 2.5},
      {"User-agent: *\nCrawl-delay: 2\nUser-agent: Mozilla\nCrawl-delay: 5\n", 5},
      {"User-agent: OtherBot\nCrawl-delay: 9\n", 0},
      {"User-agent: *\nCrawl-delay: soon\nCrawl-delay: -3\n", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RobotsRules(c.robots_txt, kAgent).CrawlDelaySeconds(), c.seconds) << c.robots_txt;
}

TEST(RobotsRules, ManyWildcardsOnALongPathStayQuick) {
  // A pattern that a naive matcher retries at every star for every position.
  const std::string robots = "User-agent: *\nDisallow: /" + std::string(50, '*') + "x$\n";
  const std::string path = "/" + std::string(20000, 'a');
  EXPECT_TRUE(RobotsRules(robots, kAgent).Allows(path));
}

}  // namespace
}  // namespace qindrel::cli
