#include "text/ascii_case_pattern.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "text/utf8.h"

namespace qindrel::text {
namespace {

bool IsAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsOctal(char c) { return c >= '0' && c <= '7'; }
// The value of a hexadecimal digit, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string BothCases(char32_t letter) {
  return {'[', static_cast<char>(letter), static_cast<char>(letter ^ 0x20), ']'};
}

std::string CodePoint(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "\\x{%X}", static_cast<unsigned>(c));
  return text;
}

// A run of code points inside a character class.
struct Range {
  char32_t lo;
  char32_t hi;
};

std::string RangeText(Range range) {
  return range.lo == range.hi ? CodePoint(range.lo) : CodePoint(range.lo) + "-" + CodePoint(range.hi);
}

// The other-case images of the ASCII letters in `range`.
void AddCounterparts(Range range, std::vector<Range>& extra) {
  for (const auto& [first, last] : {std::pair{U'A', U'Z'}, std::pair{U'a', U'z'}}) {
    const char32_t lo = std::max(range.lo, first);
    const char32_t hi = std::min(range.hi, last);
    if (lo <= hi) extra.push_back({lo ^ 0x20, hi ^ 0x20});
  }
}

// The same for a class the engine expands itself (\pL, [:upper:], ...): its letters are asked
// of the engine.
void AddCounterparts(std::string_view item, std::vector<Range>& extra) {
  RE2::Options options;
  options.set_log_errors(false);
  std::string bracketed = "[";
  bracketed.append(item).append("]");
  const RE2 set(bracketed, options);
  if (!set.ok()) return;
  for (char32_t c = 'A'; c <= 'z'; ++c) {
    if (IsAsciiLetter(c) && RE2::FullMatch(std::string(1, static_cast<char>(c)), set)) extra.push_back({c ^ 0x20, c ^ 0x20});
  }
}

// The character at `at` and its length in bytes; a byte that starts no well-formed character
// stands for itself.
char32_t CharacterAt(std::string_view text, size_t at, size_t& length) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + at;
  length = 1;
  if (*p < 0x80) return *p;
  const char32_t c = DecodeUtf8(p, p + (text.size() - at), length);
  return c != 0 ? c : *p;
}

size_t LengthAt(std::string_view text, size_t at) {
  size_t length = 1;
  CharacterAt(text, at, length);
  return length;
}

class Rewriter {
 public:
  Rewriter(std::string_view pattern, bool ignore_case) : p_(pattern) { fold_.push_back(ignore_case); }

  std::string Run() {
    while (at_ < p_.size()) {
      const char c = p_[at_];
      if (c == '\\') {
        Escape();
      } else if (c == '[') {
        if (!CharacterClass()) break;
      } else if (c == '(') {
        OpenGroup();
      } else {
        if (c == ')' && fold_.size() > 1) fold_.pop_back();
        out_ += IsAsciiLetter(static_cast<unsigned char>(c)) && fold_.back() ? BothCases(c) : std::string(1, c);
        ++at_;
      }
    }
    // Whatever could not be read is left to the engine as written, to be rejected there.
    out_.append(p_.substr(at_));
    return std::move(out_);
  }

 private:
  // An escape that stands for one code point: \x41, \x{41}, \101, \n, \., ... Moves `pos` past it.
  std::optional<char32_t> CodePointEscape(size_t& pos) const {
    if (pos + 1 >= p_.size()) return std::nullopt;
    const char c = p_[pos + 1];
    size_t end = pos + 2;
    char32_t value = 0;
    if (c == 'x') {
      if (end < p_.size() && p_[end] == '{') {
        const size_t close = p_.find('}', end);
        if (close == std::string_view::npos || close == end + 1) return std::nullopt;
        for (size_t k = end + 1; k < close; ++k) {
          if (HexDigit(p_[k]) < 0 || value > 0x10FFFF) return std::nullopt;
          value = value * 16 + static_cast<char32_t>(HexDigit(p_[k]));
        }
        if (value > 0x10FFFF) return std::nullopt;
        end = close + 1;
      } else {
        if (end + 2 > p_.size() || HexDigit(p_[end]) < 0 || HexDigit(p_[end + 1]) < 0) return std::nullopt;
        value = static_cast<char32_t>(HexDigit(p_[end]) * 16 + HexDigit(p_[end + 1]));
        end += 2;
      }
    } else if (IsOctal(c)) {
      // A lone non-zero digit would be a back-reference, which the engine rejects.
      if (c != '0' && (end >= p_.size() || !IsOctal(p_[end]))) return std::nullopt;
      value = static_cast<char32_t>(c - '0');
      for (int more = 0; more < 2 && end < p_.size() && IsOctal(p_[end]); ++more) value = value * 8 + (p_[end++] - '0');
    } else if (const size_t k = std::string_view("afnrtv").find(c); k != std::string_view::npos) {
      value = U"\a\f\n\r\t\v"[k];
    } else if (static_cast<unsigned char>(c) < 0x80 && !IsAsciiLetter(static_cast<unsigned char>(c)) &&
               !(c >= '0' && c <= '9') && c != '_') {
      value = static_cast<unsigned char>(c);
    } else {
      return std::nullopt;
    }
    pos = end;
    return value;
  }

  // The length of \pX, \p{Name}, \PX or \P{Name} at `pos`, or 0 when it is not one.
  size_t UnicodeClassLength(size_t pos) const {
    if (pos + 2 >= p_.size() || p_[pos] != '\\' || (p_[pos + 1] != 'p' && p_[pos + 1] != 'P')) return 0;
    if (p_[pos + 2] != '{') return 2 + LengthAt(p_, pos + 2);
    const size_t close = p_.find('}', pos + 2);
    return close == std::string_view::npos ? 0 : close + 1 - pos;
  }

  void Escape() {
    if (p_.substr(at_, 2) == "\\Q") return Quoted();
    if (const size_t length = UnicodeClassLength(at_); length > 0) {
      const std::string_view item = p_.substr(at_, length);
      std::vector<Range> extra;
      if (fold_.back()) AddCounterparts(item, extra);
      if (extra.empty()) {
        out_.append(item);
      } else {
        out_.append("[").append(item);
        for (const Range range : extra) out_ += RangeText(range);
        out_ += "]";
      }
      at_ += length;
      return;
    }
    size_t end = at_;
    if (const std::optional<char32_t> value = CodePointEscape(end)) {
      out_ += IsAsciiLetter(*value) && fold_.back() ? BothCases(*value) : std::string(p_.substr(at_, end - at_));
      at_ = end;
      return;
    }
    // \d, \b, \A, ...: no letter of their own. A trailing backslash stays for the engine to reject.
    const size_t length = at_ + 1 < p_.size() ? 1 + LengthAt(p_, at_ + 1) : 1;
    out_.append(p_.substr(at_, length));
    at_ += length;
  }

  // \Q...\E: literal text up to \E or the end.
  void Quoted() {
    const size_t close = p_.find("\\E", at_ + 2);
    const size_t end = close == std::string_view::npos ? p_.size() : close + 2;
    if (!fold_.back()) {
      out_.append(p_.substr(at_, end - at_));
      at_ = end;
      return;
    }
    const size_t text_end = close == std::string_view::npos ? p_.size() : close;
    for (size_t k = at_ + 2; k < text_end;) {
      size_t length = 1;
      const char32_t c = CharacterAt(p_, k, length);
      out_ += IsAsciiLetter(c) ? BothCases(c) : CodePoint(c);
      k += length;
    }
    at_ = end;
  }

  // A group: "(?i)", "(?-i:" and the like change the folding for the rest of the group, or
  // for the group they open; the engine sees them without their "i".
  void OpenGroup() {
    bool fold = fold_.back();
    if (p_.substr(at_, 2) == "(?") {
      std::string on;
      std::string off;
      bool negated = false;
      bool flag_after_minus = false;
      size_t k = at_ + 2;
      for (; k < p_.size() && std::string_view("imsU-").find(p_[k]) != std::string_view::npos; ++k) {
        if (p_[k] == '-') {
          if (negated) break;
          negated = true;
          continue;
        }
        flag_after_minus = negated;
        if (p_[k] == 'i') {
          fold = !negated;
        } else {
          (negated ? off : on) += p_[k];
        }
      }
      const bool closes = k < p_.size() && (p_[k] == ')' || p_[k] == ':');
      if (closes && (!negated || flag_after_minus)) {
        const std::string flags = on + (off.empty() ? "" : "-" + off);
        if (p_[k] == ')') {
          fold_.back() = fold;
          if (!flags.empty()) out_ += "(?" + flags + ")";
        } else {
          fold_.push_back(fold);
          out_ += "(?" + flags + ":";
        }
        at_ = k + 1;
        return;
      }
      // A named group: its name is no text to match.
      if (p_.substr(at_, 4) == "(?P<" || p_.substr(at_, 3) == "(?<") {
        const size_t close = p_.find('>', at_);
        const size_t end = close == std::string_view::npos ? p_.size() : close + 1;
        fold_.push_back(fold_.back());
        out_.append(p_.substr(at_, end - at_));
        at_ = end;
        return;
      }
    }
    fold_.push_back(fold_.back());
    out_ += '(';
    ++at_;
  }

  // One item of a class at `pos`: a range (a single character being a range of one) or a class
  // the engine expands itself. False when the item cannot be read.
  bool ClassItem(size_t& pos, std::vector<Range>& ranges, std::vector<std::string_view>& sets) const {
    if (p_.substr(pos, 2) == "[:") {
      const size_t close = p_.find(":]", pos + 2);
      if (close != std::string_view::npos) {
        sets.push_back(p_.substr(pos, close + 2 - pos));
        pos = close + 2;
        return true;
      }
    }
    if (const size_t length = UnicodeClassLength(pos); length > 0) {
      sets.push_back(p_.substr(pos, length));
      pos += length;
      return true;
    }
    if (p_[pos] == '\\' && pos + 1 < p_.size() && std::string_view("dDsSwW").find(p_[pos + 1]) != std::string_view::npos) {
      sets.push_back(p_.substr(pos, 2));
      pos += 2;
      return true;
    }
    const std::optional<char32_t> lo = ClassCharacter(pos);
    if (!lo) return false;
    Range range{*lo, *lo};
    if (pos + 1 < p_.size() && p_[pos] == '-' && p_[pos + 1] != ']') {
      ++pos;
      const std::optional<char32_t> hi = ClassCharacter(pos);
      if (!hi || *hi < *lo) return false;
      range.hi = *hi;
    }
    ranges.push_back(range);
    return true;
  }

  std::optional<char32_t> ClassCharacter(size_t& pos) const {
    if (pos >= p_.size()) return std::nullopt;
    if (p_[pos] == '\\') return CodePointEscape(pos);
    size_t length = 1;
    const char32_t c = CharacterAt(p_, pos, length);
    pos += length;
    return c;
  }

  // A bracketed class. Folded, it also holds the other case of each of its ASCII letters (a
  // negated class so leaves out both cases). False when the class cannot be read.
  bool CharacterClass() {
    size_t pos = at_ + 1;
    const bool negated = pos < p_.size() && p_[pos] == '^';
    if (negated) ++pos;
    std::vector<Range> ranges;
    std::vector<std::string_view> sets;
    for (bool first = true; pos < p_.size() && (p_[pos] != ']' || first); first = false) {
      if (!ClassItem(pos, ranges, sets)) return false;
    }
    if (pos >= p_.size()) return false;
    ++pos;  // ']'
    std::vector<Range> extra;
    if (fold_.back()) {
      for (const Range range : ranges) AddCounterparts(range, extra);
      for (const std::string_view set : sets) AddCounterparts(set, extra);
    }
    if (extra.empty()) {
      out_.append(p_.substr(at_, pos - at_));
    } else {
      // Written anew with every character escaped, so that no item can run into the next.
      out_ += negated ? "[^" : "[";
      for (const std::string_view set : sets) out_.append(set);
      for (const Range range : ranges) out_ += RangeText(range);
      for (const Range range : extra) out_ += RangeText(range);
      out_ += "]";
    }
    at_ = pos;
    return true;
  }

  std::string_view p_;
  size_t at_ = 0;
  std::string out_;
  std::vector<bool> fold_;  // per open group: whether case is ignored in it
};

}  // namespace

std::string FoldAsciiCaseOnly(std::string_view pattern, bool ignore_case) {
  return Rewriter(pattern, ignore_case).Run();
}

}  // namespace qindrel::text
