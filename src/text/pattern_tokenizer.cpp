#include "text/pattern_tokenizer.h"

#include <algorithm>
#include <cstddef>

#include "text/ascii_case.h"
#include "text/utf8.h"

namespace qindrel::text {
namespace {

// What a reader found at the start of the text it was given: its length in bytes (0 when it
// found nothing it reads) and the character it stands for.
struct Found {
  std::size_t length = 0;
  char32_t value = 0;
};

bool IsOctal(char c) { return c >= '0' && c <= '7'; }
bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

// The character at the start of `rest` as the engine reads UTF-8: like DecodeUtf8, but a
// surrogate counts as a character, since the engine takes one.
Found Character(std::string_view rest) {
  const auto* p = reinterpret_cast<const unsigned char*>(rest.data());
  if (p[0] < 0x80) return {1, p[0]};
  Found found;
  found.value = DecodeUtf8(p, p + rest.size(), found.length);
  if (found.value != 0) return found;
  if (rest.size() >= 3 && p[0] == 0xED && (p[1] & 0xE0) == 0xA0 && (p[2] & 0xC0) == 0x80) {
    return {3, static_cast<char32_t>(0xD000 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F))};
  }
  return {};
}

// \x{...}: at least one digit, no more than U+10FFFF.
Found BracedHexEscape(std::string_view rest) {
  char32_t value = 0;
  std::size_t at = 3;
  for (; at < rest.size() && HexDigitValue(rest[at]) >= 0; ++at) {
    value = value * 16 + static_cast<char32_t>(HexDigitValue(rest[at]));
    if (value > 0x10FFFF) return {};
  }
  if (at == 3 || at >= rest.size() || rest[at] != '}') return {};
  return {at + 1, value};
}

Found HexEscape(std::string_view rest) {
  if (rest.size() > 2 && rest[2] == '{') return BracedHexEscape(rest);
  if (rest.size() < 4 || HexDigitValue(rest[2]) < 0 || HexDigitValue(rest[3]) < 0) return {};
  return {4, static_cast<char32_t>(HexDigitValue(rest[2]) * 16 + HexDigitValue(rest[3]))};
}

// Up to three octal digits. A lone digit other than 0 would be a back-reference, which the
// engine refuses.
Found OctalEscape(std::string_view rest) {
  if (rest[1] != '0' && (rest.size() < 3 || !IsOctal(rest[2]))) return {};
  Found found{2, static_cast<char32_t>(rest[1] - '0')};
  for (; found.length < 4 && found.length < rest.size() && IsOctal(rest[found.length]); ++found.length) {
    found.value = found.value * 8 + static_cast<char32_t>(rest[found.length] - '0');
  }
  return found;
}

// An escape that stands for one character: \x41, \x{41}, \101, \n, \., ...
Found CodePointEscape(std::string_view rest) {
  if (rest.size() < 2) return {};
  const char c = rest[1];
  if (c == 'x') return HexEscape(rest);
  if (IsOctal(c)) return OctalEscape(rest);
  if (const std::size_t k = std::string_view("afnrtv").find(c); k != std::string_view::npos) {
    return {2, U"\a\f\n\r\t\v"[k]};
  }
  // Any other ASCII character that is no letter or digit stands for itself.
  if (static_cast<unsigned char>(c) < 0x80 && !IsAsciiAlnum(c)) return {2, static_cast<char32_t>(c)};
  return {};
}

// \pL, \p{Greek}, \PL, \P{Greek}; 0 when the text there is not one.
std::size_t UnicodeSetLength(std::string_view rest) {
  if (rest.size() < 3) return 0;
  if (rest[2] != '{') {
    const std::size_t name = Character(rest.substr(2)).length;
    return name == 0 ? 0 : 2 + name;
  }
  const std::size_t close = rest.find('}', 3);
  return close == std::string_view::npos ? 0 : close + 1;
}

std::size_t PerlSetLength(std::string_view rest) {
  return rest.size() >= 2 && rest[0] == '\\' && std::string_view("dDsSwW").find(rest[1]) != std::string_view::npos
             ? 2
             : 0;
}

// [:alpha:] inside a class. The engine looks for the closing ":]" anywhere further on, and
// refuses the pattern when what it found is no class name.
std::size_t PosixSetLength(std::string_view rest) {
  if (rest.size() <= 2 || !rest.starts_with("[:")) return 0;
  const std::size_t close = rest.find(":]", 2);
  return close == std::string_view::npos ? 0 : close + 2;
}

// Whether the set is the complement of the one it names: \D, \PL, \p{^L}, [:^alpha:], but not
// \P{^L}, which negates twice.
bool IsComplement(std::string_view set) {
  if (set[0] == '[') return set[2] == '^';
  const bool caret = set.size() > 3 && set[2] == '{' && set[3] == '^';
  if (set[1] == 'P') return !caret;
  if (set[1] == 'p') return caret;
  return set[1] >= 'A' && set[1] <= 'Z';
}

// Flag letters "imsU" with at most one "-", which must have a letter after it.
bool AreValidFlags(std::string_view letters) {
  const std::size_t minus = letters.find('-');
  if (minus == std::string_view::npos) return true;
  return minus + 1 < letters.size() && letters.find('-', minus + 1) == std::string_view::npos;
}

// What flag letters turn case folding to, when they name it: the last "i" decides.
std::optional<bool> IgnoreCaseFlag(std::string_view letters) {
  const std::size_t i = letters.rfind('i');
  if (i == std::string_view::npos) return std::nullopt;
  return i < letters.find('-');
}

// A character inside a class: escaped or as itself.
Found ClassCharacter(std::string_view rest) {
  if (rest.empty()) return {};
  return rest[0] == '\\' ? CodePointEscape(rest) : Character(rest);
}

class Tokenizer {
 public:
  explicit Tokenizer(std::string_view pattern) : pattern_(pattern) {}

  std::vector<PatternToken> Run() {
    while (at_ < pattern_.size()) {
      const std::size_t start = at_;
      const std::size_t count = tokens_.size();
      if (!ReadToken()) {
        // Whatever went in before the token stays; the token and all after it are one.
        tokens_.resize(count);
        at_ = start;
        Take(PatternTokenKind::kUnreadable, pattern_.size() - at_);
      }
    }
    return std::move(tokens_);
  }

 private:
  std::string_view Rest() const { return pattern_.substr(at_); }

  PatternToken& Take(PatternTokenKind kind, std::size_t length) {
    PatternToken& token = tokens_.emplace_back();
    token.kind = kind;
    token.text = pattern_.substr(at_, length);
    at_ += length;
    return token;
  }

  void TakeCharacter(Found found) {
    PatternToken& token = Take(PatternTokenKind::kCharacter, found.length);
    token.first = token.last = found.value;
  }

  void TakeSet(std::size_t length) {
    PatternToken& token = Take(PatternTokenKind::kSet, length);
    token.negated = IsComplement(token.text);
  }

  // One token, or a whole class or quote; false when the pattern cannot be read from here.
  bool ReadToken() {
    switch (pattern_[at_]) {
      case '\\':
        return ReadEscape();
      case '[':
        return ReadClass();
      case '(':
        return ReadGroupStart();
      case ')':
        Take(PatternTokenKind::kGroupEnd, 1);
        return true;
      default:
        return ReadPlain();
    }
  }

  bool ReadPlain() {
    if (std::string_view("|*+?{}.^$").find(pattern_[at_]) != std::string_view::npos) {
      Take(PatternTokenKind::kOther, 1);
      return true;
    }
    const Found found = Character(Rest());
    if (found.length > 0) TakeCharacter(found);
    return found.length > 0;
  }

  bool ReadEscape() {
    const std::string_view rest = Rest();
    if (rest.starts_with("\\Q")) return ReadQuote();
    if (rest.starts_with("\\p") || rest.starts_with("\\P")) {
      const std::size_t length = UnicodeSetLength(rest);
      if (length > 0) TakeSet(length);
      return length > 0;
    }
    if (rest.size() >= 2 && std::string_view("bBAzC").find(rest[1]) != std::string_view::npos) {
      Take(PatternTokenKind::kOther, 2);
      return true;
    }
    if (PerlSetLength(rest) > 0) {
      TakeSet(2);
      return true;
    }
    const Found found = CodePointEscape(rest);
    if (found.length > 0) TakeCharacter(found);
    return found.length > 0;
  }

  // \Q...\E: characters up to \E or the end of the pattern.
  bool ReadQuote() {
    Take(PatternTokenKind::kQuoteStart, 2);
    while (at_ < pattern_.size()) {
      if (Rest().starts_with("\\E")) {
        Take(PatternTokenKind::kQuoteEnd, 2);
        return true;
      }
      const Found found = Character(Rest());
      if (found.length == 0) return false;
      TakeCharacter(found);
    }
    return true;
  }

  bool ReadClass() {
    const bool negated = Rest().starts_with("[^");
    Take(PatternTokenKind::kClassStart, negated ? 2 : 1).negated = negated;
    // A "]" right at the start is a member, not the end.
    for (bool first = true; at_ < pattern_.size() && (pattern_[at_] != ']' || first); first = false) {
      if (!ReadClassItem()) return false;
    }
    if (at_ >= pattern_.size()) return false;
    Take(PatternTokenKind::kClassEnd, 1);
    return true;
  }

  bool ReadClassItem() {
    const std::string_view rest = Rest();
    if (const std::size_t length = PosixSetLength(rest); length > 0) {
      TakeSet(length);
      return true;
    }
    if (rest.size() > 2 && (rest.starts_with("\\p") || rest.starts_with("\\P"))) {
      const std::size_t length = UnicodeSetLength(rest);
      if (length > 0) TakeSet(length);
      return length > 0;
    }
    if (PerlSetLength(rest) > 0) {
      TakeSet(2);
      return true;
    }
    return ReadClassRange();
  }

  // A character, or a range when a "-" that does not close the class follows it.
  bool ReadClassRange() {
    const std::string_view rest = Rest();
    const Found first = ClassCharacter(rest);
    if (first.length == 0) return false;
    const std::string_view after = rest.substr(first.length);
    if (after.size() < 2 || after[0] != '-' || after[1] == ']') {
      TakeCharacter(first);
      return true;
    }
    const Found last = ClassCharacter(after.substr(1));
    if (last.length == 0) return false;
    PatternToken& range = Take(PatternTokenKind::kRange, first.length + 1 + last.length);
    range.first = first.value;
    range.last = last.value;
    return true;
  }

  bool ReadGroupStart() {
    const std::string_view rest = Rest();
    if (!rest.starts_with("(?")) {
      Take(PatternTokenKind::kGroupStart, 1);
      return true;
    }
    if (rest.starts_with("(?P<") || rest.starts_with("(?<")) {
      const std::size_t close = rest.find('>');
      if (close != std::string_view::npos) Take(PatternTokenKind::kGroupStart, close + 1);
      return close != std::string_view::npos;
    }
    return ReadFlags();
  }

  // "(?flags)" or "(?flags:".
  bool ReadFlags() {
    const std::string_view rest = Rest();
    const std::size_t end = std::min(rest.find_first_not_of("imsU-", 2), rest.size());
    const std::string_view letters = rest.substr(2, end - 2);
    if (end == rest.size() || (rest[end] != ')' && rest[end] != ':') || !AreValidFlags(letters)) return false;
    PatternToken& token = Take(rest[end] == ')' ? PatternTokenKind::kFlags : PatternTokenKind::kGroupStart, end + 1);
    token.flags = letters;
    token.ignore_case = IgnoreCaseFlag(letters);
    return true;
  }

  std::string_view pattern_;
  std::size_t at_ = 0;
  std::vector<PatternToken> tokens_;
};

}  // namespace

std::vector<PatternToken> TokenizePattern(std::string_view pattern) { return Tokenizer(pattern).Run(); }

}  // namespace qindrel::text
