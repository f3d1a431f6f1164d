#include "text/ascii_case_pattern.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "text/ascii_case_class.h"
#include "text/pattern_tokenizer.h"

namespace qindrel::text {
namespace {

bool IsAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsLetter(const PatternToken& token) {
  return token.kind == PatternTokenKind::kCharacter && IsAsciiLetter(token.first);
}

// The flags of a group as the engine is to see them: an "i" always among those turned off, so that
// the engine folds nothing itself. The group is never left empty: "a*(?i)*" is a valid pattern,
// "a**" is not.
std::string EngineFlags(const PatternToken& group) {
  std::string on;
  std::string off;
  bool negated = false;
  for (const char flag : group.flags) {
    negated = negated || flag == '-';
    if (flag != '-' && flag != 'i') (negated ? off : on) += flag;
  }
  return "(?" + on + "-" + off + "i" + group.text.back();
}

class Folder {
 public:
  Folder(std::span<const PatternToken> tokens, bool ignore_case) : tokens_(tokens), fold_{ignore_case} {}

  std::string Run() {
    for (std::size_t k = 0; k < tokens_.size();) k = Write(k);
    return std::move(out_);
  }

 private:
  // Writes the token at `k`, or the whole class or quote it starts; returns where the next begins.
  std::size_t Write(std::size_t k) {
    const PatternToken& token = tokens_[k];
    switch (token.kind) {
      case PatternTokenKind::kClassStart:
        return WriteClass(k);
      case PatternTokenKind::kQuoteStart:
        return WriteQuote(k);
      case PatternTokenKind::kCharacter:
        out_ += fold_.back() && IsLetter(token) ? AsciiLetterInBothCases(token.first) : std::string(token.text);
        break;
      case PatternTokenKind::kSet:
        out_ += FoldAsciiCaseInClass(false, tokens_.subspan(k, 1), fold_.back()).value_or(std::string(token.text));
        break;
      case PatternTokenKind::kGroupStart:
        fold_.push_back(fold_.back());
        WriteFlags(token);
        break;
      case PatternTokenKind::kFlags:
        WriteFlags(token);
        break;
      case PatternTokenKind::kGroupEnd:
        if (fold_.size() > 1) fold_.pop_back();
        out_ += token.text;
        break;
      default:
        out_ += token.text;
    }
    return k + 1;
  }

  void WriteFlags(const PatternToken& group) {
    if (!group.ignore_case) {
      out_ += group.text;
      return;
    }
    fold_.back() = *group.ignore_case;
    out_ += EngineFlags(group);
  }

  std::size_t WriteClass(std::size_t start) {
    std::size_t end = start + 1;
    while (tokens_[end].kind != PatternTokenKind::kClassEnd) ++end;
    const std::optional<std::string> folded =
        FoldAsciiCaseInClass(tokens_[start].negated, tokens_.subspan(start + 1, end - start - 1), fold_.back());
    if (folded) {
      out_ += *folded;
    } else {
      WriteAsWritten(tokens_.subspan(start, end + 1 - start));
    }
    return end + 1;
  }

  // \Q...\E. Folded, each letter becomes a class and every other character is quoted on its own;
  // a quote without letters stays as it is, even when empty, since "a*\Q\E*" is valid and "a**"
  // is not.
  std::size_t WriteQuote(std::size_t start) {
    const std::size_t end = QuoteEnd(start);
    const std::span<const PatternToken> quote = tokens_.subspan(start, end - start);
    if (fold_.back() && std::ranges::any_of(quote, IsLetter)) {
      WriteQuotedLetters(quote);
    } else {
      WriteAsWritten(quote);
    }
    return end;
  }

  // Where the quote that starts at `start` ends: after its \E, or at the end of the pattern.
  std::size_t QuoteEnd(std::size_t start) const {
    std::size_t end = start + 1;
    while (end < tokens_.size() && tokens_[end].kind == PatternTokenKind::kCharacter) ++end;
    return end < tokens_.size() && tokens_[end].kind == PatternTokenKind::kQuoteEnd ? end + 1 : end;
  }

  void WriteQuotedLetters(std::span<const PatternToken> quote) {
    for (const PatternToken& token : quote) {
      if (token.kind != PatternTokenKind::kCharacter) continue;
      out_ += IsLetter(token) ? AsciiLetterInBothCases(token.first) : "\\Q" + std::string(token.text) + "\\E";
    }
  }

  void WriteAsWritten(std::span<const PatternToken> tokens) {
    for (const PatternToken& token : tokens) out_ += token.text;
  }

  std::span<const PatternToken> tokens_;
  std::vector<bool> fold_;  // per open group: whether case is ignored in it
  std::string out_;
};

}  // namespace

std::string FoldAsciiCaseOnly(std::string_view pattern, bool ignore_case) {
  const std::vector<PatternToken> tokens = TokenizePattern(pattern);
  return Folder(tokens, ignore_case).Run();
}

}  // namespace qindrel::text
