/*
 * Checks TokenizePattern by turning each PatternToken into one line of text. A line holds the kind
 * name, the source text, the code point or range for characters and ranges, and the negated and
 * ignore-case marks. One test covers patterns the tokenizer reads fully. The other shows that the
 * first part it cannot read becomes a single unreadable token holding the rest of the pattern, and
 * the list ends there.
 */
#include "text/pattern_tokenizer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qindrel::text {
namespace {

// One line per token: its kind, its text and what it says besides.
std::string Describe(const PatternToken& token) {
  // Indexed by the numeric value of the kind, so this list must follow the order of
  // PatternTokenKind's members.
  static const char* const kKinds[] = {"char", "range", "set",  "class", "end",   "quote",
                                       "unquote", "group", "flags", "close", "other", "unreadable"};
  std::string line = kKinds[static_cast<int>(token.kind)];
  line.append(" ").append(token.text);
  char value[32];
  if (token.kind == PatternTokenKind::kCharacter || token.kind == PatternTokenKind::kRange) {
    // Only characters and ranges carry code points: first is the character or the start of the
    // range, last is the end of the range.
    std::snprintf(value, sizeof value, " U+%X", static_cast<unsigned>(token.first));
    line += value;
  }
  if (token.kind == PatternTokenKind::kRange) {
    std::snprintf(value, sizeof value, "-U+%X", static_cast<unsigned>(token.last));
    line += value;
  }
  if (token.negated) line += " negated";
  // ignore_case is optional: unset prints nothing, while set prints +i or -i.
  if (token.ignore_case) line += *token.ignore_case ? " +i" : " -i";
  return line;
}

std::vector<std::string> Tokens(std::string_view pattern) {
  std::vector<std::string> lines;
  for (const PatternToken& token : TokenizePattern(pattern)) lines.push_back(Describe(token));
  return lines;
}

// \101 is octal for A. \0 stops before 8, so 8 becomes a character of its own. \. and \_ are plain
// characters. In a flags group the last i decides: (?sm-Ui: reads -i. A ] first in a class, or a -
// after a range or set or at the end, is a member. Sets are negated by \P, ^, or an uppercase
// class letter, so \P{^Lu} cancels out to not negated.
TEST(PatternTokenizer, ReadsWhatTheEngineReads) {
  const struct {
    const char* name;
    const char* pattern;
    std::vector<std::string> tokens;
  } cases[] = {
      {"characters and their escapes",
       "a\\x{62}\\x43\\101\\08\\.\\_",
       {"char a U+61", "char \\x{62} U+62", "char \\x43 U+43", "char \\101 U+41", "char \\0 U+0", "char 8 U+38",
        "char \\. U+2E", "char \\_ U+5F"}},
      {"a surrogate, which the engine takes as a character", "\xED\xA0\x80", {"char \xED\xA0\x80 U+D800"}},
      {"operators and assertions", "^\\b.\\C|\\z*", {"other ^", "other \\b", "other .", "other \\C", "other |",
                                                     "other \\z", "other *"}},
      {"a ] first and a - last are members",
       "[]a-][^]]",
       {"class [", "char ] U+5D", "char a U+61", "char - U+2D", "end ]", "class [^ negated", "char ] U+5D", "end ]"}},
      {"a - after a range is a member", "[a-b-c]", {"class [", "range a-b U+61-U+62", "char - U+2D", "char c U+63",
                                                   "end ]"}},
      {"escaped ends of a range", "[\\x41-\\x{5A}]", {"class [", "range \\x41-\\x{5A} U+41-U+5A", "end ]"}},
      {"named sets and their complements",
       "[[:alpha:]\\d\\PL[:^upper:]]\\p{^Lu}\\P{^Lu}\\W",
       {"class [", "set [:alpha:]", "set \\d", "set \\PL negated", "set [:^upper:] negated", "end ]",
        "set \\p{^Lu} negated", "set \\P{^Lu}", "set \\W negated"}},
      {"a [ with no :] further on is a member",
       "[[:a]",
       {"class [", "char [ U+5B", "char : U+3A", "char a U+61", "end ]"}},
      {"a set after which - is a member", "[\\pN-z]", {"class [", "set \\pN", "char - U+2D", "char z U+7A", "end ]"}},
      {"quoted text", "\\Qa.\\E*", {"quote \\Q", "char a U+61", "char . U+2E", "unquote \\E", "other *"}},
      {"a quote up to the end, backslash included", "\\Qa\\", {"quote \\Q", "char a U+61", "char \\ U+5C"}},
      {"groups and flags",
       "(?i)(?-i:(?P<n>x)(?sm-Ui:))",
       {"flags (?i) +i", "group (?-i: -i", "group (?P<n>", "char x U+78", "close )", "group (?sm-Ui: -i", "close )",
        "close )"}},
      {"the last i of a group wins", "(?i-i)(?)", {"flags (?i-i) -i", "flags (?)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.pattern), c.tokens) << c.name;
}

// A broken class is reported whole from its opening [, with all the text after it, and so is a bad
// escape, flag group or quote.
TEST(PatternTokenizer, WhatCannotBeReadEndsTheListAsWritten) {
  const struct {
    const char* pattern;
    std::vector<std::string> tokens;
  } cases[] = {
      {"ab\\1c", {"char a U+61", "char b U+62", "unreadable \\1c"}},
      {"a\\", {"char a U+61", "unreadable \\"}},
      {"a\\q", {"char a U+61", "unreadable \\q"}},
      {"\\x{110000}a", {"unreadable \\x{110000}a"}},
      {"\\x{}", {"unreadable \\x{}"}},
      {"\\p{Lu", {"unreadable \\p{Lu"}},
      // A class that cannot be read goes whole, its start included.
      {"a[bc", {"char a U+61", "unreadable [bc"}},
      {"a[b\xFF]c", {"char a U+61", "unreadable [b\xFF]c"}},
      {"[a-\\d]", {"unreadable [a-\\d]"}},
      {"[\\b]", {"unreadable [\\b]"}},
      {"[[:a]:]", {"unreadable [[:a]:]"}},
      {"\\Qa\xC3", {"unreadable \\Qa\xC3"}},
      {"(?i-)a", {"unreadable (?i-)a"}},
      {"(?i--s)", {"unreadable (?i--s)"}},
      {"(?x)", {"unreadable (?x)"}},
      {"(?P=n)", {"unreadable (?P=n)"}},
      {"(?P<n", {"unreadable (?P<n"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.pattern), c.tokens) << c.pattern;
}

}  // namespace
}  // namespace qindrel::text
