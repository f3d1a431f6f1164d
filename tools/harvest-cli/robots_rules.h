#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qindrel::cli {

// The rules of a site's robots.txt that bind one crawler, as RFC 9309 reads them. Only the
// groups that name the crawler's product token (compared without case) apply, taken together;
// the "*" groups apply only when no group names it. A group is its run of User-agent lines and
// the records after them, up to the next User-agent line that follows an Allow or Disallow.
// The longest matching rule decides, Allow winning a tie; a path that no rule matches is
// allowed. Rules may hold "*" (any run of characters) and end in "$" (the end of the path).
// Rules and paths are compared percent-encoded: an octet outside printable ASCII as %XX, and a
// %XX of a letter, digit, "-", ".", "_" or "~" as that character.
class RobotsRules {
 public:
  // Rules that allow everything: a robots.txt answered with a 4xx status, or not asked for.
  RobotsRules() = default;
  RobotsRules(std::string_view robots_txt, std::string_view product_token);

  // Whether the crawler may fetch `path` (path and query, as sent in the request line).
  bool Allows(std::string_view path) const;
  // The longest Crawl-delay of the groups that apply, in seconds; 0 when none gives one.
  double CrawlDelaySeconds() const { return crawl_delay_seconds_; }

 private:
  struct Rule {
    bool allow;
    std::string pattern;  // percent-encoded as paths are
  };

  std::vector<Rule> rules_;
  double crawl_delay_seconds_ = 0;
};

// The product token of a User-Agent: its start up to the first "/" or white space, so
// "qindrel-harvest" of "qindrel-harvest/1.2".
std::string_view ProductToken(std::string_view user_agent);

}  // namespace qindrel::cli
