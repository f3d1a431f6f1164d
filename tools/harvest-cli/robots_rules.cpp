#include "robots_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "text/ascii_case.h"

namespace qindrel::cli {
namespace {

std::string_view Trim(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Whether `pattern` matches the start of `path` ("*" any run, a final "$" the end). Greedy with
// backtracking to the last star only, which is linear in practice and never exponential.
bool Matches(std::string_view pattern, std::string_view path) {
  const bool anchored = pattern.ends_with('$');
  if (anchored) pattern.remove_suffix(1);
  std::size_t p = 0, s = 0;
  std::optional<std::size_t> star, star_at;
  while (s < path.size() || p < pattern.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = ++p;
      star_at = s;
      continue;
    }
    if (p == pattern.size() && !anchored) return true;
    if (p < pattern.size() && s < path.size() && pattern[p] == path[s]) {
      ++p;
      ++s;
      continue;
    }
    if (!star || *star_at >= path.size()) return p == pattern.size() && s == path.size();
    p = *star;
    s = ++*star_at;
  }
  return true;
}

std::optional<double> Seconds(std::string_view value) {
  double seconds = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(seconds) || seconds < 0) {
    return std::nullopt;
  }
  return seconds;
}

}  // namespace

RobotsRules::RobotsRules(std::string_view robots_txt, std::string_view user_agent) {
  const std::string_view product = user_agent.substr(0, user_agent.find('/'));
  // A group is its run of User-agent lines and the rules after them, up to the next
  // User-agent line that follows a rule.
  bool group_applies = false;
  bool in_agent_lines = false;
  while (!robots_txt.empty()) {
    const std::size_t end = robots_txt.find_first_of("\r\n");
    std::string_view line = robots_txt.substr(0, end);
    robots_txt.remove_prefix(end == std::string_view::npos ? robots_txt.size() : end + 1);
    line = Trim(line.substr(0, line.find('#')));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (text::EqualsIgnoringAsciiCase(key, "user-agent")) {
      if (!in_agent_lines) group_applies = false;
      in_agent_lines = true;
      group_applies = group_applies || value == "*" || (!product.empty() && text::EqualsIgnoringAsciiCase(value, product));
      continue;
    }
    in_agent_lines = false;
    if (!group_applies) continue;
    if (text::EqualsIgnoringAsciiCase(key, "disallow") || text::EqualsIgnoringAsciiCase(key, "allow")) {
      // An empty Disallow allows everything, which no rule at all says as well.
      if (!value.empty()) rules_.push_back({text::EqualsIgnoringAsciiCase(key, "allow"), std::string(value)});
    } else if (text::EqualsIgnoringAsciiCase(key, "crawl-delay")) {
      if (const std::optional<double> seconds = Seconds(value)) {
        crawl_delay_seconds_ = std::max(crawl_delay_seconds_, *seconds);
      }
    }
  }
}

bool RobotsRules::Allows(std::string_view path) const {
  const Rule* decisive = nullptr;
  for (const Rule& rule : rules_) {
    if (!Matches(rule.pattern, path)) continue;
    if (decisive == nullptr || rule.pattern.size() > decisive->pattern.size() ||
        (rule.pattern.size() == decisive->pattern.size() && rule.allow)) {
      decisive = &rule;
    }
  }
  return decisive == nullptr || decisive->allow;
}

}  // namespace qindrel::cli
