/*
 * Drives PatternMatcher through Create and CreateOnUtf8, then reads back 1-based matches, submatch
 * groups, the pattern text and Replace output. The tests check lazy and global matching, case
 * folding limited to ASCII letters, line anchors, rejected patterns, empty matches, multi-byte
 * GB18030 text and independent copies. A second Create on the same matcher discards the earlier
 * matches and settings. Any read outside the found matches, or on a matcher never created or whose
 * pattern was rejected, gives empty text or a zero count.
 */
#include "text/pattern_matcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qindrel::text {
namespace {

// Converts a UTF-8 source literal through AnsiText::FromUtf8, so the Chinese literals reach the
// matcher in the converted encoding rather than as raw UTF-8 bytes.
AnsiText Gb(std::string_view utf8) { return AnsiText::FromUtf8(std::string(utf8)); }

// The lazy .*? makes each match end at the nearest closing tag. Match text is the whole tag, and
// submatch 1 is only the inner text.
const AnsiText kTitlePattern("<title>(.*?)</title>");
const AnsiText kAddressPattern("<span class=\"addr\">(.*?)</span>");

// Match indices run from 1 to MatchCount inclusive; index 0 reads as empty.
std::vector<AnsiText> AllMatches(const PatternMatcher& matcher) {
  std::vector<AnsiText> matches;
  for (int i = 1; i <= matcher.MatchCount(); ++i) matches.push_back(matcher.MatchText(i));
  return matches;
}

TEST(PatternMatcher, TitlePattern) {
  // Each case holds either the whole expected first match or nullopt for no match. Passing false
  // for case_sensitive ignores case, so <TITLE> matches only then. A dot does not cross a line
  // feed but does cross a carriage return, which is why the \n case finds nothing and the \r case
  // matches.
  const struct {
    const char* name;
    AnsiText subject;
    bool case_sensitive;
    std::optional<AnsiText> title;
  } cases[] = {
      {"plain", Gb("<html><title>北京美食</title>"), false, Gb("<title>北京美食</title>")},
      {"capitals kept as written", Gb("<TITLE>北京美食</TITLE>"), false, Gb("<TITLE>北京美食</TITLE>")},
      {"capitals with case_sensitive", Gb("<TITLE>北京美食</TITLE>"), true, std::nullopt},
      {"line feed in the title", Gb("<title>北京\n美食</title>"), false, std::nullopt},
      {"carriage return in the title", Gb("<title>北京\r美食</title>"), false, Gb("<title>北京\r美食</title>")},
      {"first of two titles", Gb("<title>a</title><title>b</title>"), false, Gb("<title>a</title>")},
  };
  for (const auto& c : cases) {
    PatternMatcher matcher;
    // Create returns true even when nothing matches; false is kept for patterns the engine
    // rejects.
    EXPECT_TRUE(matcher.Create(kTitlePattern, c.subject, c.case_sensitive)) << c.name;
    if (c.title) {
      EXPECT_EQ(matcher.MatchText(1), *c.title) << c.name;
      // SubmatchCount is the pattern's group count, 1 here, but only when there is a match; the
      // else branch expects 0 when there are none.
      EXPECT_EQ(matcher.SubmatchCount(), 1) << c.name;
    } else {
      EXPECT_EQ(matcher.MatchCount(), 0) << c.name;
      EXPECT_EQ(matcher.SubmatchCount(), 0) << c.name;
    }
  }
}

// The defaults are ignore case and global, so all three spans are found, including the capitalised
// one after the line feed. Laziness keeps each match to a single span instead of running from the
// first <span to the last </span>.
TEST(PatternMatcher, AddressSpansAreLazyAndGlobal) {
  const AnsiText subject = Gb("<div><span class=\"addr\">朝阳路1号</span> <span class=\"addr\">建国路2号</span>\n"
                              "<SPAN CLASS=\"addr\">长安街3号</SPAN></div>");
  PatternMatcher matcher;
  ASSERT_TRUE(matcher.Create(kAddressPattern, subject));
  EXPECT_EQ(AllMatches(matcher), (std::vector{Gb("<span class=\"addr\">朝阳路1号</span>"),
                                              Gb("<span class=\"addr\">建国路2号</span>"),
                                              Gb("<SPAN CLASS=\"addr\">长安街3号</SPAN>")}));
  // The match index comes first and the group index second, both 1-based.
  EXPECT_EQ(matcher.SubmatchText(2, 1), Gb("建国路2号"));

  // The trailing arguments are case_sensitive, multiline and global; with global off only the
  // first span is found.
  ASSERT_TRUE(matcher.Create(kAddressPattern, subject, false, true, /*global=*/false));
  EXPECT_EQ(AllMatches(matcher), (std::vector{Gb("<span class=\"addr\">朝阳路1号</span>")}));
}

// A matcher never created returns zero or empty text from every read, including GetPattern and
// Replace.
TEST(PatternMatcher, OutOfRangeReadsAreEmpty) {
  PatternMatcher matcher;
  EXPECT_EQ(matcher.MatchCount(), 0);
  EXPECT_EQ(matcher.MatchText(1), AnsiText());
  EXPECT_EQ(matcher.SubmatchCount(), 0);
  EXPECT_EQ(matcher.SubmatchText(1, 1), AnsiText());
  EXPECT_EQ(matcher.GetPattern(), AnsiText());
  EXPECT_EQ(matcher.Replace(AnsiText("x")), AnsiText());

  // On "a a", (a)(b)? matches twice with two groups each. Index 0, negative indices, and indices
  // past either count all read as empty.
  ASSERT_TRUE(matcher.Create(AnsiText("(a)(b)?"), AnsiText("a a")));
  ASSERT_EQ(matcher.MatchCount(), 2);
  ASSERT_EQ(matcher.SubmatchCount(), 2);
  for (const int index : {0, -1, 3}) EXPECT_EQ(matcher.MatchText(index), AnsiText()) << index;
  const int submatch_indices[][2] = {{0, 1}, {1, 0}, {3, 1}, {1, 3}, {-1, 1}};
  for (const auto& [match, group] : submatch_indices) {
    EXPECT_EQ(matcher.SubmatchText(match, group), AnsiText()) << match << "," << group;
  }
  EXPECT_EQ(matcher.SubmatchText(2, 1), AnsiText("a"));
  // A group that exists but took no part in the match reads as empty, the same as one out of
  // range.
  EXPECT_EQ(matcher.SubmatchText(2, 2), AnsiText()) << "group (b) took no part";

  // After a successful Create with no match, match 1 is out of range and the submatch count is 0.
  ASSERT_TRUE(matcher.Create(AnsiText("z"), AnsiText("abc")));
  EXPECT_EQ(matcher.MatchText(1), AnsiText());
  EXPECT_EQ(matcher.SubmatchCount(), 0);
}

TEST(PatternMatcher, GroupsThatTookNoPartReadEmpty) {
  PatternMatcher matcher;
  // The alternation matches through group 2 only, yet SubmatchCount still reports both groups.
  ASSERT_TRUE(matcher.Create(AnsiText("(a)|(b)"), AnsiText("b")));
  EXPECT_EQ(matcher.SubmatchCount(), 2);
  EXPECT_EQ(matcher.SubmatchText(1, 1), AnsiText());
  EXPECT_EQ(matcher.SubmatchText(1, 2), AnsiText("b"));
}

// Each rejected pattern is tried with multiline on and off, on a matcher that already held a good
// result. A failed Create must clear the old matches while still remembering the rejected pattern
// text, and the next Create must work normally.
TEST(PatternMatcher, RejectedPatternLeavesTheMatcherUsable) {
  // Look-ahead and back-references are outside our engine's syntax.
  const char* const rejected[] = {"(abc", "abc)", "[a", "*", "?", "(?=a)", "(a)\\1", "[z-a]", "(?i-)", "(?x)", "\\8",
                                  "[\\b]", "\\p{Nope}", "(?P<n>a"};
  for (const char* pattern : rejected) {
    for (const bool multiline : {true, false}) {
      PatternMatcher matcher;
      ASSERT_TRUE(matcher.Create(AnsiText("a"), AnsiText("aaa")));
      EXPECT_FALSE(matcher.Create(AnsiText(pattern), AnsiText("abc)a"), false, multiline)) << pattern;
      EXPECT_EQ(matcher.MatchCount(), 0) << pattern;
      EXPECT_EQ(matcher.MatchText(1), AnsiText()) << pattern;
      EXPECT_EQ(matcher.GetPattern(), AnsiText(pattern)) << pattern;
      // Replace after a rejected pattern returns empty text, not the subject unchanged.
      EXPECT_EQ(matcher.Replace(AnsiText("x")), AnsiText()) << pattern;
      // "a" occurs twice in "abc)a", so a count of 2 shows the matcher fully recovered.
      EXPECT_TRUE(matcher.Create(AnsiText("a"), AnsiText("abc)a"))) << pattern;
      EXPECT_EQ(matcher.MatchCount(), 2) << pattern;
    }
  }
}

// Each Create replaces the matches, the group count, the pattern and the flags.
TEST(PatternMatcher, SecondCreateReplacesTheFirst) {
  PatternMatcher matcher;
  ASSERT_TRUE(matcher.Create(AnsiText("(a+)"), AnsiText("aa b aa")));
  ASSERT_EQ(matcher.MatchCount(), 2);
  // Arguments are case-sensitive, not multiline and not global, so only the one b in "xbx" is
  // found.
  ASSERT_TRUE(matcher.Create(AnsiText("b"), AnsiText("xbx"), true, false, false));
  EXPECT_EQ(AllMatches(matcher), (std::vector{AnsiText("b")}));
  EXPECT_EQ(matcher.SubmatchCount(), 0);
  EXPECT_EQ(matcher.GetPattern(), AnsiText("b"));
  // Settings do not carry over: the defaults (ignore case, global) are back.
  ASSERT_TRUE(matcher.Create(AnsiText("b"), AnsiText("BxB")));
  // Two matches of lowercase b in "BxB" show that ignore case and global are back as the defaults.
  EXPECT_EQ(matcher.MatchCount(), 2);
}

// With quote_token set, each #引号 in the pattern becomes a double quote before compiling, and
// GetPattern returns the rewritten pattern. Without the flag the token stays literal, so only the
// span written with the token itself matches.
TEST(PatternMatcher, QuoteToken) {
  const AnsiText token_pattern = Gb("<span class=#引号addr#引号>(.*?)</span>");
  const AnsiText literal_span = Gb("<span class=#引号addr#引号>丙</span>");
  const AnsiText subject = Gb("<span class=\"addr\">甲</span><span class=\"addr\">乙</span>") + literal_span;

  PatternMatcher matcher;
  ASSERT_TRUE(matcher.Create(kAddressPattern, subject));
  const std::vector<AnsiText> expected = AllMatches(matcher);
  // The literal span holds #引号 where quotes would be, so kAddressPattern skips it and finds only
  // two spans.
  ASSERT_EQ(expected.size(), 2u);

  // Arguments are case_sensitive false, multiline true, global true and quote_token true.
  ASSERT_TRUE(matcher.Create(token_pattern, subject, false, true, true, /*quote_token=*/true));
  EXPECT_EQ(AllMatches(matcher), expected);
  EXPECT_EQ(matcher.GetPattern(), kAddressPattern);

  ASSERT_TRUE(matcher.Create(token_pattern, subject));
  EXPECT_EQ(AllMatches(matcher), (std::vector{literal_span}));
  EXPECT_EQ(matcher.GetPattern(), token_pattern);
}

// With multiline on, ^ and $ also match next to each line feed; with it off they match only at the
// ends of the subject. The last case shows that a dot stops at a line feed but crosses a carriage
// return.
TEST(PatternMatcher, LineAnchors) {
  const struct {
    const char* pattern;
    const char* subject;
    bool multiline;
    std::vector<AnsiText> matches;
  } cases[] = {
      {"^\\d+$", "12\n34\nx", true, {AnsiText("12"), AnsiText("34")}},
      {"^\\d+$", "12\n34\nx", false, {}},
      {"^\\d+$", "1234", false, {AnsiText("1234")}},
      {"^x", "a\nx", true, {AnsiText("x")}},
      {"^x", "a\nx", false, {}},
      {"a$", "a\nba", false, {AnsiText("a")}},
      {"a$", "a\nba", true, {AnsiText("a"), AnsiText("a")}},
      {"a.b", "a\nb a\rb", true, {AnsiText("a\rb")}},
  };
  for (const auto& c : cases) {
    PatternMatcher matcher;
    // Case is ignored here; only multiline varies from case to case.
    ASSERT_TRUE(matcher.Create(AnsiText(c.pattern), AnsiText(c.subject), false, c.multiline)) << c.pattern;
    EXPECT_EQ(AllMatches(matcher), c.matches) << c.pattern << " multiline=" << c.multiline;
  }
}

// Create's multiline argument defaults to true, so ^ and $ match at each line.
TEST(PatternMatcher, MultilineIsTheDefault) {
  PatternMatcher matcher;
  ASSERT_TRUE(matcher.Create(AnsiText("^\\d+$"), AnsiText("12\n34\nx")));
  EXPECT_EQ(AllMatches(matcher), (std::vector{AnsiText("12"), AnsiText("34")}));
}

// Ignoring case folds only the ASCII letters. The long s and the Kelvin sign do not match s or k,
// and Ä, Σ and fullwidth a stay unfolded. An ASCII letter folds however it is written: in ranges,
// negated classes and classes with edge members, as numeric escapes, inside \Q…\E, in POSIX and
// Unicode classes, and in named groups. For example, \p{Lu} on "aéÉ" takes a through folding and É
// as uppercase, but not é.
TEST(PatternMatcher, IgnoringCaseFoldsAsciiLettersOnly) {
  const struct {
    const char* pattern;
    const char* subject;  // UTF-8
    bool case_sensitive;
    std::vector<const char*> matches;
  } cases[] = {
      // Unicode folds these onto ASCII letters; here they stay themselves.
      {"<span>", "<\u017Fpan> <SPAN>", false, {"<SPAN>"}},
      {"k", "\u212A K k", false, {"K", "k"}},
      {"[\u017F]", "s S", false, {}},
      // Nor are other letters folded.
      {"\u00E4|\u03C3|\uFF41", "\u00C4\u03A3\uFF21", false, {}},
      // Every way of writing an ASCII letter folds.
      {"[a-c]+", "ABCd", false, {"ABC"}},
      {"[^a]", "aAb", false, {"b"}},
      {"[a-]", "-A", false, {"-", "A"}},
      {"[]a]", "]A", false, {"]", "A"}},
      {"\\x41\\x{62}\\103", "abc", false, {"abc"}},
      {"\\Qa.B\\E", "A.b aXb", false, {"A.b"}},
      {"[[:upper:]]", "xY\u00E9", false, {"x", "Y"}},
      {"\\p{Lu}", "a\u00E9\u00C9", false, {"a", "\u00C9"}},
      {"(?P<Name>x)", "X", false, {"X"}},
      // The pattern's own flag says where case is ignored, with the same ASCII-only folding.
      {"(?i)abc", "ABC", true, {"ABC"}},
      {"(?i)\u017F", "s", true, {}},
      {"(?i:a)A", "aA AA aa", true, {"aA", "AA"}},
      {"a(?-i)b", "AB Ab aB ab", false, {"Ab", "ab"}},
      {"(?-i:a)b", "aB AB", false, {"aB"}},
      {"(?m-i)^a", "A\na", false, {"a"}},
  };
  // For (?i:a)A with case_sensitive true, only the a folds, so "aA" and "AA" match while "aa" does
  // not. (?-i) turns folding off for the rest of the pattern or group.
  for (const auto& c : cases) {
    PatternMatcher matcher;
    // Both pattern and subject go through Gb because the cases are written in UTF-8.
    ASSERT_TRUE(matcher.Create(Gb(c.pattern), Gb(c.subject), c.case_sensitive)) << c.pattern;
    std::vector<AnsiText> expected;
    for (const char* match : c.matches) expected.push_back(Gb(match));
    EXPECT_EQ(AllMatches(matcher), expected) << c.pattern;
  }
}

// Empty matches advance one whole character, not one byte. The empty pattern on two Chinese
// characters gives three empty matches: before, between and after. On "baaac", a* gives an empty
// match before b, then "aaa", then an empty match at the end, with none between "aaa" and c.
TEST(PatternMatcher, EmptyMatchesAdvanceByWholeCharacters) {
  const struct {
    const char* pattern;
    AnsiText subject;
    std::vector<AnsiText> matches;
    AnsiText replaced;
  } cases[] = {
      {"", Gb("北京"), {AnsiText(), AnsiText(), AnsiText()}, Gb("-北-京-")},
      {"", AnsiText(), {AnsiText()}, AnsiText("-")},
      {"a*", AnsiText("baaac"), {AnsiText(), AnsiText("aaa"), AnsiText()}, AnsiText("-b-c-")},
      {"x*", Gb("𠀀"), {AnsiText(), AnsiText()}, Gb("-𠀀-")},
  };
  for (const auto& c : cases) {
    PatternMatcher matcher;
    // An empty subject still yields one empty match, so Replace returns just "-".
    ASSERT_TRUE(matcher.Create(AnsiText(c.pattern), c.subject)) << c.pattern;
    EXPECT_EQ(AllMatches(matcher), c.matches) << c.pattern;
    // Replace must touch exactly the listed matches.
    EXPECT_EQ(matcher.Replace(AnsiText("-")), c.replaced) << c.pattern;
  }
}

TEST(PatternMatcher, Replace) {
  const struct {
    const char* name;
    AnsiText pattern;
    AnsiText subject;
    bool global;
    AnsiText replacement;
    AnsiText expected;
  } cases[] = {
      {"global", AnsiText("a+"), AnsiText("caaandaa"), true, AnsiText("<\\0>"), AnsiText("c<aaa>nd<aa>")},
      {"first only", AnsiText("a+"), AnsiText("caaandaa"), false, AnsiText("<\\0>"), AnsiText("c<aaa>ndaa")},
      {"groups", AnsiText("(\\w+)@(\\w+)"), AnsiText("me@home, you@work"), true, AnsiText("\\2:\\1"),
       AnsiText("home:me, work:you")},
      {"backslash", AnsiText("/"), AnsiText("a/b"), true, AnsiText("\\\\"), AnsiText("a\\b")},
      {"ignores case", AnsiText("b"), AnsiText("aBc"), true, AnsiText("x"), AnsiText("axc")},
      {"Chinese", Gb("北京"), Gb("北京市北京路"), true, Gb("上海"), Gb("上海市上海路")},
      {"no match", AnsiText("z"), AnsiText("abc"), true, AnsiText("x"), AnsiText("abc")},
      {"group beyond the pattern", AnsiText("(a)"), AnsiText("abc"), true, AnsiText("\\2"), AnsiText()},
      {"dangling backslash", AnsiText("a"), AnsiText("abc"), true, AnsiText("\\"), AnsiText()},
  };
  for (const auto& c : cases) {
    PatternMatcher matcher;
    // Every case ignores case with multiline on, which is why "b" replaces "B" in the ignores case
    // row.
    ASSERT_TRUE(matcher.Create(c.pattern, c.subject, false, true, c.global)) << c.name;
    EXPECT_EQ(matcher.Replace(c.replacement), c.expected) << c.name;
  }
}

TEST(PatternMatcher, ChineseAndFourByteCharactersRoundTrip) {
  // 𠀀 and 😀 are four-byte characters in GB18030.
  const AnsiText address = Gb("𠀀路1号😀");
  ASSERT_EQ(address.size(), 4u + 2u + 1u + 2u + 4u);
  const AnsiText subject = Gb("<span class=\"addr\">") + address + AnsiText("</span>");
  PatternMatcher matcher;
  ASSERT_TRUE(matcher.Create(kAddressPattern, subject));
  // The whole subject is one match, and the group returns the address with its four-byte
  // characters at both ends intact.
  EXPECT_EQ(matcher.MatchText(1), subject);
  EXPECT_EQ(matcher.SubmatchText(1, 1), address);

  // "." takes one whole character, whatever its length.
  ASSERT_TRUE(matcher.Create(AnsiText("^.(.)"), Gb("𠀀京😀")));
  EXPECT_EQ(matcher.SubmatchText(1, 1), Gb("京"));
  // The class [北上] holds whole characters, each matched as one unit.
  ASSERT_TRUE(matcher.Create(Gb("[北上]京"), Gb("北京上京南京")));
  EXPECT_EQ(AllMatches(matcher), (std::vector{Gb("北京"), Gb("上京")}));
}

TEST(PatternMatcher, BrokenBytesDoNotCostTheMatches) {
  PatternMatcher matcher;
  // A subject cut inside a character still matches in its valid part.
  ASSERT_TRUE(matcher.Create(AnsiText("a."), AnsiText("abac\x81")));
  // The incomplete byte at the end does not stop "ab" and "ac" from matching before it.
  EXPECT_EQ(AllMatches(matcher), (std::vector{AnsiText("ab"), AnsiText("ac")}));
  // \C takes single bytes of the engine's UTF-8; a piece of a character reads as U+FFFD.
  const AnsiText replacement_character("\x84\x31\xA4\x37");
  // 北 is three bytes in UTF-8, so \C matches three times, each lone byte converting back as the
  // same replacement sequence.
  ASSERT_TRUE(matcher.Create(AnsiText("\\C"), Gb("北")));
  EXPECT_EQ(AllMatches(matcher), (std::vector{replacement_character, replacement_character, replacement_character}));
}

// Results must not depend on whether MatchCount or an indexed read comes first, nor on whether the
// subject arrives as GB18030 or as UTF-8 through CreateOnUtf8.
TEST(PatternMatcher, ReadsTheSameMatchesInAnyOrderAndFromEitherForm) {
  const std::string page = "<title>甲</title><span class=\"addr\">乙\U00020000</span><SPAN class=\"addr\">丙</span>";
  const AnsiText gb18030 = Gb(page);
  // The subject as GB18030 text, or the UTF-8 read where it lies.
  const std::function<bool(PatternMatcher&)> creates[] = {
      [&](PatternMatcher& m) { return m.Create(kAddressPattern, gb18030); },
      [&](PatternMatcher& m) { return m.CreateOnUtf8(kAddressPattern, page); },
  };
  for (const auto& create : creates) {
    PatternMatcher first_then_count;
    ASSERT_TRUE(create(first_then_count));
    // Match 2's group is read before any count. It holds 丙, from the mixed-case SPAN tag found by
    // ignoring case.
    EXPECT_EQ(first_then_count.SubmatchText(2, 1), Gb("丙"));
    EXPECT_EQ(first_then_count.MatchText(1), Gb("<span class=\"addr\">乙\U00020000</span>"));
    // MatchUtf8 gives the same match in UTF-8, four-byte U+20000 included.
    EXPECT_EQ(first_then_count.MatchUtf8(1), "<span class=\"addr\">乙\U00020000</span>");
    EXPECT_EQ(first_then_count.MatchCount(), 2);
    EXPECT_EQ(first_then_count.MatchText(3), AnsiText());
    EXPECT_EQ(first_then_count.MatchUtf8(3), "");
    // Replacing both spans leaves only the title text.
    EXPECT_EQ(first_then_count.Replace(AnsiText("-")), Gb("<title>甲</title>--"));

    PatternMatcher count_first;
    ASSERT_TRUE(create(count_first));
    EXPECT_EQ(count_first.MatchCount(), 2);
    EXPECT_EQ(AllMatches(count_first), AllMatches(first_then_count));
  }
}

TEST(PatternMatcher, EmptySubject) {
  PatternMatcher matcher;
  // An empty subject is no error: Create succeeds and finds nothing.
  EXPECT_TRUE(matcher.Create(kAddressPattern, AnsiText()));
  EXPECT_EQ(matcher.MatchCount(), 0);
}

// A copy keeps its own matches, pattern and subject. Recreating the original leaves the copy
// unchanged, and a copy of a copy outlives its source.
TEST(PatternMatcher, CopiesKeepTheirOwnResults) {
  PatternMatcher original;
  ASSERT_TRUE(original.Create(AnsiText("(b+)"), AnsiText("abbcb")));
  std::optional<PatternMatcher> copy(original);
  ASSERT_TRUE(original.Create(AnsiText("c"), AnsiText("ccc")));
  EXPECT_EQ(copy->MatchCount(), 2);
  EXPECT_EQ(copy->SubmatchText(1, 1), AnsiText("bb"));
  EXPECT_EQ(copy->Replace(AnsiText("-")), AnsiText("a-c-"));

  PatternMatcher second(*copy);
  copy.reset();
  EXPECT_EQ(AllMatches(second), (std::vector{AnsiText("bb"), AnsiText("b")}));
  EXPECT_EQ(second.GetPattern(), AnsiText("(b+)"));
  // "ccc" gives three matches of c.
  EXPECT_EQ(original.MatchCount(), 3);
}

}  // namespace
}  // namespace qindrel::text
