#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qindrel::cli {

// The rules of a site's robots.txt that bind one crawler: those of every group that names its
// product token (the User-Agent up to the first "/", compared without case) and those of every
// "*" group, taken together. The longest matching rule decides, Allow winning a tie; a path
// that no rule matches is allowed. Rules may hold "*" (any run of characters) and end in "$"
// (the end of the path).
class RobotsRules {
 public:
  // Rules that allow everything: no robots.txt, or one that could not be read.
  RobotsRules() = default;
  RobotsRules(std::string_view robots_txt, std::string_view user_agent);

  // Whether the crawler may fetch `path` (path and query, as sent in the request line).
  bool Allows(std::string_view path) const;
  // The longest Crawl-delay among those groups, in seconds; 0 when none gives one.
  double CrawlDelaySeconds() const { return crawl_delay_seconds_; }

 private:
  struct Rule {
    bool allow;
    std::string pattern;
  };

  std::vector<Rule> rules_;
  double crawl_delay_seconds_ = 0;
};

}  // namespace qindrel::cli
