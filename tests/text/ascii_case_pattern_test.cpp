#include "text/ascii_case_pattern.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <map>
#include <span>
#include <string>
#include <vector>

#include "text/utf8.h"

namespace qindrel::text {
namespace {

RE2::Options Options(bool case_sensitive) {
  RE2::Options options;
  options.set_log_errors(false);
  options.set_case_sensitive(case_sensitive);
  return options;
}

// Every match of the rewritten pattern, compiled case-sensitively, left to right.
std::vector<std::string> Matches(const std::string& pattern, bool ignore_case, const std::string& subject) {
  const std::string rewritten = FoldAsciiCaseOnly(pattern, ignore_case);
  const RE2 engine(rewritten, Options(true));
  EXPECT_TRUE(engine.ok()) << pattern << " -> " << rewritten << ": " << engine.error();
  std::vector<std::string> matches;
  re2::StringPiece match;
  for (size_t at = 0; at < subject.size() && engine.Match(subject, at, subject.size(), RE2::UNANCHORED, &match, 1);) {
    matches.emplace_back(match);
    const size_t end = static_cast<size_t>(match.data() - subject.data()) + match.size();
    at = match.empty() ? end + Utf8Length(static_cast<unsigned char>(subject[end])) : end;
  }
  return matches;
}

struct MatchCase {
  const char* pattern;
  bool ignore_case;
  const char* subject;  // UTF-8; "K" is the Kelvin sign U+212A
  std::vector<std::string> matches;
};

void ExpectMatches(std::span<const MatchCase> cases) {
  for (const MatchCase& c : cases) {
    EXPECT_EQ(Matches(c.pattern, c.ignore_case, c.subject), c.matches)
        << c.pattern << (c.ignore_case ? " ignoring case" : "") << " -> "
        << FoldAsciiCaseOnly(c.pattern, c.ignore_case);
  }
}

TEST(FoldAsciiCaseOnly, ClassesMatchBothCasesOfTheirAsciiLetters) {
  const MatchCase cases[] = {
      {"[a-c]+", true, "ABCd", {"ABC"}},
      {"[^a-c]", true, "bBdD", {"d", "D"}},
      {"[Z-a]", true, "z_Ab", {"z", "_", "A"}},
      {"[zA]", true, "zZ_aA", {"z", "Z", "a", "A"}},
      {"[\\x41-\\x{43}]", true, "abcd", {"a", "b", "c"}},
      {"[[:upper:]]", true, "xY\u00E9", {"x", "Y"}},
      {"\\p{Lu}", true, "a\u00E9\u00C9", {"a", "\u00C9"}},
      // Items that are written anew keep their meaning: a - or ] stays a member, not a range.
      {"[]a-]", true, "]A-b", {"]", "A", "-"}},
      {"[\\d--/a]", true, "-.A5b", {"-", ".", "A", "5"}},
      {"[a-c]", false, "bB", {"b"}},
  };
  ExpectMatches(cases);
}

// The engine folds a named set and then takes its complement: with case ignored, \P{Lu} is no
// letter whose upper case is in Lu, which is every ASCII letter.
TEST(FoldAsciiCaseOnly, ComplementsLoseBothCasesOfTheirAsciiLetters) {
  const MatchCase cases[] = {
      {"\\P{Lu}", true, "aA1", {"1"}},
      {"\\p{^Ll}", true, "aA1", {"1"}},
      {"[[:^upper:]]", true, "aA1", {"1"}},
      {"[[:^lower:]x]", true, "aAxX1", {"x", "X", "1"}},
      {"[\\P{Lu}\\P{Ll}]", true, "aA1", {"1"}},
      {"[a\\P{Lu}-z]", true, "aA-zZ1bB", {"a", "A", "-", "z", "Z", "1"}},
      {"[^\\P{Lu}0]", true, "aA0", {"a", "A"}},
      {"[^[:^upper:]]", true, "aA0", {"a", "A"}},
      {"\\P{Lu}", false, "aA", {"a"}},
      {"\\W", true, "aA-", {"-"}},
  };
  ExpectMatches(cases);
}

TEST(FoldAsciiCaseOnly, QuotedLettersFold) {
  const MatchCase cases[] = {
      {"\\Qa.1\\E+", true, "A.11 a.b", {"A.11"}},
      {"\\Q\\a\\E", true, "\\A", {"\\A"}},
      {"\\Qk", true, "K", {"K"}},
      {"\\Q(a)\\E", false, "(A) (a)", {"(a)"}},
  };
  ExpectMatches(cases);
}

TEST(FoldAsciiCaseOnly, TheCaseFlagHoldsToTheEndOfItsGroup) {
  const MatchCase cases[] = {
      {"a(?i)b|c", false, "aB C c", {"aB", "C", "c"}},
      {"((?i)a)A", false, "aA AA Aa", {"aA", "AA"}},
      {"(?i:a(?-i)b)B", false, "AbB aBB", {"AbB"}},
      {"(?i)(?-i:a)", false, "A a", {"a"}},
      {"(?i-i)a", true, "A a", {"a"}},
      {"(?m-i)^a", true, "A\na", {"a"}},
      {"(?P<x>a)", true, "A", {"A"}},
  };
  ExpectMatches(cases);
}

// Unicode also folds "ſ" (U+017F) onto s and the Kelvin sign onto k; here they stay themselves,
// and so does any other letter beyond ASCII.
TEST(FoldAsciiCaseOnly, NothingBeyondAsciiFolds) {
  const MatchCase cases[] = {
      {"s", true, "\u017FS", {"S"}},
      {"[a-z]+", true, "\u017F\u212A", {}},
      {"[^a-z]", true, "\u017F\u212A", {"\u017F", "\u212A"}},
      {"\\x{4B}", true, "\u212Ak", {"k"}},
      {"(?i)\\x{17F}", false, "sS\u017F", {"\u017F"}},
      {"[\\x{100}-\\x{200}]", true, "sS\u017F", {"\u017F"}},
      {"\\P{Lu}", true, "\u017F", {"\u017F"}},
      {"\u00E4|\u03C3", true, "\u00C4\u03A3", {}},
      // The engine reads [kK] as k with case folded, and folds that as Unicode does where it merges
      // it into a class with others, as in an alternation of single characters.
      {"<|(?i)\\Qk", false, "<\u212Ak", {"<", "k"}},
      {"x|[kK]", false, "\u212AK", {"K"}},
      {"x|[k]", true, "\u212AK", {"K"}},
      {"x|s", true, "\u017FS", {"S"}},
      {"a[sS]|a[kK]", false, "a\u017Fa\u212Aas", {"as"}},
      {"[k\\P{Lu}]|x", true, "\u212Ak", {"k"}},
      // The engine takes a surrogate as a character, so what follows one is read on.
      {"\xED\xA0\x80?a", true, "A", {"A"}},
  };
  ExpectMatches(cases);
}

TEST(FoldAsciiCaseOnly, AddsNoGroup) {
  const RE2 engine(FoldAsciiCaseOnly("(a)[\\P{Lu}\\P{Ll}](?P<n>b)[^[:^upper:]]", true), Options(true));
  ASSERT_TRUE(engine.ok()) << engine.error();
  EXPECT_EQ(engine.NumberOfCapturingGroups(), 2);
  EXPECT_EQ(engine.NamedCapturingGroups(), (std::map<std::string, int>{{"n", 2}}));
  std::string first;
  std::string second;
  EXPECT_TRUE(RE2::FullMatch("A1bC", engine, &first, &second));
  EXPECT_EQ(first + second, "Ab");
}

// The engine is the judge: the rewritten pattern is valid exactly when the engine takes the
// pattern with case ignored.
TEST(FoldAsciiCaseOnly, KeepsWhatTheEngineAcceptsAndRefuses) {
  const char* const patterns[] = {
      // A flag group or quote that says nothing still ends a repetition: the first two are valid.
      "a*(?i)*", "a*\\Q\\E*", "a**", "(?i)*", "(?i)", "(?)", "\\Q\\E",
      // Broken UTF-8 is refused wherever it stands; surrogates are taken.
      "\\Qa\x80\\E", "[\x07\xED[U\x8C\x8C\x8C\x8C]", "a\xFF", "\xED\xA0\x80", "[\xED\xA0\x80-\xED\xBF\xBF]",
      // Flags and groups.
      "(?i-)", "(?i--m)", "(?x)", "(?P<n>a)(?P<n>b)", "(?P<n", "(?P=n)", "(?<n>a)", "(a", "a)",
      // Classes and their items.
      "[a-\\d]", "[z-a]", "[Z-A]", "[[:a]", "[[:foo:]]", "[[:a]b:]]", "\\p{Foo}", "[\\p{Foo}a]", "[\\P{^Lu}]",
      "\\p\xC3\xA9", "\\p", "[\\p]", "[a", "[\\Q]", "[\\b]", "[]", "[^]",
      // Escapes and repetitions.
      "\\_", "\\8", "\\1", "\\", "\\q", "\\x{110000}", "x{1001}", "x{2}{3}",
  };
  for (const char* pattern : patterns) {
    for (const bool ignore_case : {true, false}) {
      const std::string rewritten = FoldAsciiCaseOnly(pattern, ignore_case);
      EXPECT_EQ(RE2(rewritten, Options(true)).ok(), RE2(pattern, Options(!ignore_case)).ok())
          << pattern << (ignore_case ? " ignoring case" : "") << " -> " << rewritten;
    }
  }
}

}  // namespace
}  // namespace qindrel::text
