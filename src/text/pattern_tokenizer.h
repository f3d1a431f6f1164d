#pragma once

#include <optional>
#include <string_view>
#include <vector>

// Reading an RE2 pattern into a flat list of tokens, without judging it: whatever RE2 would
// refuse either reads as its parts or ends the list with one kUnreadable token.
namespace qindrel::text {

enum class PatternTokenKind {
  kCharacter,   // a literal character, written as itself or as an escape (\x41, \101, \n, \.)
  kRange,       // inside a class: first-last
  kSet,         // a set the engine knows by name: \d, \pL, \p{Greek}, \PL and, inside a class, [:alpha:]
  kClassStart,  // "[" or "[^"; its items follow, up to kClassEnd
  kClassEnd,    // "]"
  kQuoteStart,  // "\Q"; the characters it quotes follow, up to kQuoteEnd or the end
  kQuoteEnd,    // "\E"
  kGroupStart,  // "(", "(?:", "(?P<name>" or "(?flags:"
  kFlags,       // "(?flags)": the flags hold to the end of the group it is in
  kGroupEnd,    // ")"
  kOther,       // an operator, anchor or assertion: | * + ? { } . ^ $ \b \B \A \z \C
  kUnreadable,  // the rest of the pattern, from where it cannot be read
};

struct PatternToken {
  PatternTokenKind kind = PatternTokenKind::kOther;
  std::string_view text;  // as written
  // kCharacter: the character (first == last); kRange: its ends.
  char32_t first = 0;
  char32_t last = 0;
  // kClassStart: the class is "[^"; kSet: the set is the complement of the one named (\D, \PL,
  // \p{^Greek}, [:^alpha:]).
  bool negated = false;
  // kGroupStart and kFlags: the flag letters between "(?" and ":" or ")", and what the "i" among
  // them turns case folding to, when there is one.
  std::string_view flags;
  std::optional<bool> ignore_case;
};

std::vector<PatternToken> TokenizePattern(std::string_view pattern);

}  // namespace qindrel::text
