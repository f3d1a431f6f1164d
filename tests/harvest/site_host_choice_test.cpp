/*
 * Tests which strings count as a site host, a name or address with an optional port, and how
 * ChooseSiteHost picks between a variable's value and DefaultSiteHost(). An unset or empty
 * variable falls back quietly. An invalid one also falls back, but sets rejected_variable. Sample
 * mode is decided separately, by IsSampleSiteHost.
 */
#include "harvest/site_host_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "harvest/search_url.h"

namespace qindrel::harvest {
namespace {

TEST(SiteHost, TakesHostsAndAddressesWithAnOptionalPort) {
  // Leading zeros in a port are accepted ("h:08080"), as are bracketed IPv6 literals with or
  // without a port.
  for (const char* host : {"www.example.com", "shop-1.example", "127.0.0.1:8563", "localhost:1", "h:65535",
                           "h:08080", "[::1]", "[::1]:8080", "[fe80::1]:80", "[::ffff:127.0.0.1]:80", "XN--FSQ.example"}) {
    EXPECT_TRUE(IsSiteHost(host)) << host;
  }
}

TEST(SiteHost, RefusesAnythingThatCouldEndTheHostPartOfAUrl) {
  // Port 0 and ports above 65535 are refused, as is any '/', '?', '#', '@', space, CR/LF, '%' or
  // non-ASCII byte.
  for (const char* text : {"", ":80", "host:", "host:0", "host:65536", "host:123456", "host:8x", "host:-1", "host:+80",
                           "a/b", "host/x?", "user@host", "host#x", "host?q", "a b", "host\r\nX: y", "[::1",
                           "[]", "[::1]x", "[::1]:", "[g::1]", "::1", "host:80:90", "%41", "\xe4\xb8\x8a.example"}) {
    EXPECT_FALSE(IsSiteHost(text)) << text;
  }
}

TEST(SiteHost, TheVariableChoosesUnlessUnsetEmptyOrInvalid) {
  const std::string built_in(DefaultSiteHost());
  const struct {
    const char* variable;
    std::string host;
    bool rejected;
  } cases[] = {
      {nullptr, built_in, false},
      {"", built_in, false},
      {"shop.example:8080", "shop.example:8080", false},
      {"[::1]:9", "[::1]:9", false},
      {"shop.example/x?", built_in, true},
      {"host:0", built_in, true},
  };
  for (const auto& c : cases) {
    // A null variable is labelled "(unset)" rather than streamed as a C string.
    SCOPED_TRACE(c.variable == nullptr ? "(unset)" : c.variable);
    const SiteHostChoice choice = ChooseSiteHost(c.variable);
    EXPECT_EQ(choice.host, c.host);
    EXPECT_EQ(choice.rejected_variable, c.rejected);
  }
}

TEST(SiteHost, OnlyTheSampleSitesOwnAddressIsSampleMode) {
  EXPECT_TRUE(IsSampleSiteHost("127.0.0.1:8563"));
  for (const char* host : {"127.0.0.1", "127.0.0.1:8564", "localhost:8563", "[::1]:8563", "127.0.0.1:08563"}) {
    EXPECT_FALSE(IsSampleSiteHost(host)) << host;
  }
}

}  // namespace
}  // namespace qindrel::harvest
