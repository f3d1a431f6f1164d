#include "robots_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "text/ascii_case.h"
#include "text/utf8.h"

namespace qindrel::cli {
namespace {

using text::HexDigitValue;

std::string_view Trim(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

void AppendEncoded(unsigned char c, std::string& out) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0xF];
}

// `text` in the form rules and paths are compared in. In a path, "*" and "$" are encoded as
// well, since in a rule they are wildcards and a rule names them literally as %2A and %24; in a
// rule, so is a "$" before its end.
std::string Comparable(std::string_view text, bool is_rule) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 && HexDigitValue(text[i + 2]) >= 0) {
      const auto decoded = static_cast<unsigned char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      if (IsUnreserved(decoded)) {
        out += static_cast<char>(decoded);
      } else {
        AppendEncoded(decoded, out);
      }
      i += 2;
      continue;
    }
    const bool wildcard_in_path = !is_rule && (c == '*' || c == '$');
    const bool inner_dollar = is_rule && c == '$' && i + 1 != text.size();
    if (c <= 0x20 || c >= 0x7F || c == '%' || wildcard_in_path || inner_dollar) {
      AppendEncoded(c, out);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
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

RobotsRules::RobotsRules(std::string_view robots_txt, std::string_view product_token) {
  // Files saved on Windows often start with a byte order mark; what is left of a cut one goes too.
  for (const char mark : text::kUtf8ByteOrderMark) {
    if (!robots_txt.starts_with(mark)) break;
    robots_txt.remove_prefix(1);
  }
  // The groups that name the crawler, and the "*" groups, each taken together.
  struct Groups {
    bool found = false;
    std::vector<Rule> rules;
    double crawl_delay_seconds = 0;
  };
  Groups named, everyone;
  bool names_crawler = false;
  bool names_everyone = false;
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
      if (!in_agent_lines) names_crawler = names_everyone = false;
      in_agent_lines = true;
      names_everyone = names_everyone || value == "*";
      names_crawler = names_crawler || (!product_token.empty() && text::EqualsIgnoringAsciiCase(value, product_token));
      named.found = named.found || names_crawler;
      everyone.found = everyone.found || names_everyone;
      continue;
    }
    const bool allow = text::EqualsIgnoringAsciiCase(key, "allow");
    const bool rule = allow || text::EqualsIgnoringAsciiCase(key, "disallow");
    const bool crawl_delay = text::EqualsIgnoringAsciiCase(key, "crawl-delay");
    // Only a rule ends the run of User-agent lines; Sitemap and the like may stand anywhere.
    if (rule) in_agent_lines = false;
    for (Groups* groups : {names_crawler ? &named : nullptr, names_everyone ? &everyone : nullptr}) {
      if (groups == nullptr) continue;
      // An empty Disallow allows everything, which no rule at all says as well.
      if (rule && !value.empty()) groups->rules.push_back({allow, Comparable(value, true)});
      if (const std::optional<double> seconds = crawl_delay ? Seconds(value) : std::nullopt) {
        groups->crawl_delay_seconds = std::max(groups->crawl_delay_seconds, *seconds);
      }
    }
  }
  Groups& chosen = named.found ? named : everyone;
  rules_ = std::move(chosen.rules);
  crawl_delay_seconds_ = chosen.crawl_delay_seconds;
}

bool RobotsRules::Allows(std::string_view path) const {
  const std::string comparable = Comparable(path, false);
  const Rule* decisive = nullptr;
  for (const Rule& rule : rules_) {
    if (!Matches(rule.pattern, comparable)) continue;
    if (decisive == nullptr || rule.pattern.size() > decisive->pattern.size() ||
        (rule.pattern.size() == decisive->pattern.size() && rule.allow)) {
      decisive = &rule;
    }
  }
  return decisive == nullptr || decisive->allow;
}

std::string_view ProductToken(std::string_view user_agent) {
  return user_agent.substr(0, user_agent.find_first_of("/ \t"));
}

}  // namespace qindrel::cli
