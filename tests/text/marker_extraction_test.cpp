/*
 * Tests the marker helpers on GB18030 AnsiText. FindText gives a 1-based byte position or -1,
 * steps through the text by whole characters of one, two or four bytes, and folds only ASCII
 * letters. ExpandQuoteToken turns each whole #引号 token into a double quote. TextBetween expands
 * that token in its markers but not in the source, and cuts the text between the first left marker
 * at or after start and the next right marker.
 */
#include "text/marker_extraction.h"

#include <gtest/gtest.h>

#include <string>

namespace qindrel::text {
namespace {

// Builds GB18030 text from a UTF-8 literal, so the Chinese cases stay readable in the source.
AnsiText Gb(std::string_view utf8) { return AnsiText::FromUtf8(std::string(utf8)); }

struct FindCase {
  const char* name;
  AnsiText text;
  AnsiText sought;
  // start is a 1-based byte position; expected is the 1-based start of the match, or -1 when there
  // is none.
  int start;
  bool ignore_case;
  int expected;
};

// A start of zero or below searches from the first byte, and an empty sought text is found at 1
// unless start lies past the end. In "北京市朝阳区" each character takes two bytes, so 朝阳 begins at byte
// 3 × 2 + 1 = 7.
TEST(FindText, FindsByWholeCharacters) {
  // 啊 is B0 A1, 阿 is B0 A2: "\xA1\xB0" straddles the two characters.
  const AnsiText two_chars("\xB0\xA1\xB0\xA2");
  // 0x81 0x41 and 0x81 0x61 are two different characters whose second bytes look like A and a.
  const FindCase cases[] = {
      {"first occurrence", AnsiText("abcabc"), AnsiText("c"), 1, false, 3},
      {"from start", AnsiText("abcabc"), AnsiText("c"), 4, false, 6},
      {"start at the match", AnsiText("abcabc"), AnsiText("c"), 3, false, 3},
      {"start zero", AnsiText("abcabc"), AnsiText("c"), 0, false, 3},
      {"start negative", AnsiText("abcabc"), AnsiText("c"), -5, false, 3},
      {"start beyond the end", AnsiText("abc"), AnsiText("c"), 4, false, -1},
      {"absent", AnsiText("abc"), AnsiText("d"), 1, false, -1},
      {"sought longer than text", AnsiText("ab"), AnsiText("abc"), 1, false, -1},
      {"sought is the whole text", AnsiText("abc"), AnsiText("abc"), 1, false, 1},
      {"empty sought", AnsiText("abc"), AnsiText(), 3, false, 1},
      {"empty sought beyond the end", AnsiText("abc"), AnsiText(), 4, false, -1},
      {"empty text", AnsiText(), AnsiText(), 1, false, -1},
      {"capitals differ", AnsiText("ABC"), AnsiText("b"), 1, false, -1},
      {"capitals folded", AnsiText("ABC"), AnsiText("b"), 1, true, 2},
      {"small letters folded", AnsiText("abc"), AnsiText("BC"), 1, true, 2},
      {"[ is not the capital of {", AnsiText("{"), AnsiText("["), 1, true, -1},
      {"@ is not the capital of `", AnsiText("`"), AnsiText("@"), 1, true, -1},
      {"no match across characters", two_chars, AnsiText("\xA1\xB0"), 1, false, -1},
      {"second character", two_chars, AnsiText("\xB0\xA2"), 1, false, 3},
      {"ASCII after a double-byte character", AnsiText("\xB0\xA1x"), AnsiText("x"), 1, false, 3},
      {"second byte is never a start", AnsiText("\xB0\x41x"), AnsiText("A"), 1, false, -1},
      {"Chinese", Gb("北京市朝阳区"), Gb("朝阳"), 1, false, 7},
      {"Chinese with folding", Gb("北京市朝阳区"), Gb("朝阳"), 1, true, 7},
      {"trail bytes are not folded", AnsiText("\x81\x61"), AnsiText("\x81\x41"), 1, true, -1},
      {"lone lead byte at the end", AnsiText("a\x81"), AnsiText("\x81"), 1, false, 2},
      {"lone lead byte at the end ends the scan", AnsiText("a\x81"), AnsiText("b"), 1, false, -1},
      // U+20000 U+20001 are 95 32 82 36 and 95 32 82 37: four-byte characters are one step.
      {"no match across four-byte characters", Gb("\U00020000\U00020001"), AnsiText("\x82\x36\x95\x32"), 1, false,
       -1},
      {"second four-byte character", Gb("\U00020000\U00020001"), Gb("\U00020001"), 1, false, 5},
      {"ASCII after a four-byte character", Gb("\U00020000x"), AnsiText("x"), 1, false, 5},
      {"double-byte after a four-byte character", Gb("\U00020000\u5317"), Gb("\u5317"), 1, true, 5},
      {"cut four-byte character ends the scan", AnsiText("a\x95\x32\x82"), AnsiText("\x82"), 1, false, -1},
  };
  // A lone lead byte at the end counts as one character and can be found, but a cut four-byte
  // character ends the scan with no match.
  for (const FindCase& c : cases) {
    EXPECT_EQ(FindText(c.text, c.sought, c.start, c.ignore_case), c.expected) << c.name;
  }
}

// Only whole tokens met at a character start are replaced: a lead byte such as 0x81 takes the
// following # as its second byte, which hides the token.
TEST(ExpandQuoteToken, ReplacesEveryWholeToken) {
  const AnsiText token("\x23\xD2\xFD\xBA\xC5");
  // Pins the token's bytes, so the byte literal and the UTF-8 conversion describe the same token.
  ASSERT_EQ(Gb("#引号"), token);
  const struct {
    const char* name;
    AnsiText text;
    AnsiText expected;
  } cases[] = {
      {"empty", AnsiText(), AnsiText()},
      {"no token", Gb("北京 \"x\""), Gb("北京 \"x\"")},
      {"marker", Gb("<span class=#引号addr#引号>"), AnsiText("<span class=\"addr\">")},
      {"adjacent tokens", Gb("#引号#引号"), AnsiText("\"\"")},
      {"partial token", Gb("#引#号"), Gb("#引#号")},
      // The walk goes by characters: the 0x81 lead byte takes the # as its second byte.
      {"token hidden in a character", AnsiText("\x81") + token, AnsiText("\x81") + token},
      {"after Chinese", Gb("号#引号号"), Gb("号\"号")},
  };
  // In "号#引号号" the token follows a whole double-byte character, so it is found and the result is
  // 号"号.
  for (const auto& c : cases) EXPECT_EQ(ExpandQuoteToken(c.text), c.expected) << c.name;
}

struct BetweenCase {
  const char* name;
  AnsiText source;
  AnsiText left;
  AnsiText right;
  // start is the 1-based byte position from which the left marker is sought; case_sensitive false
  // folds ASCII letters.
  int start;
  bool case_sensitive;
  AnsiText expected;
};

TEST(TextBetween, CutsBetweenTheMarkers) {
  const AnsiText title_left("<title>");
  const AnsiText title_right("</title>");
  const AnsiText span_left("<span class=\"addr\">");
  const AnsiText span_right("</span>");
  // A #引号 in a marker becomes a quote before the search, while the source's own #引号 stays as
  // written, so a right marker of #引号 finds no match in "a#引号b".
  const AnsiText token_left = Gb("<span class=#引号addr#引号>");
  // An empty marker gives empty text, except an empty left marker, which ignores start and cuts
  // from the first byte: "ab]c]" with start 4 gives "ab", while start 4 past the end of "ab]"
  // gives empty.
  const BetweenCase cases[] = {
      {"title", Gb("<title>北京美食</title>"), title_left, title_right, 0, false, Gb("北京美食")},
      {"capitals ignored", Gb("<TITLE>北京美食</TITLE>"), title_left, title_right, 0, false, Gb("北京美食")},
      {"capitals with case_sensitive", Gb("<TITLE>北京美食</TITLE>"), title_left, title_right, 0, true, AnsiText()},
      {"quote-token marker", Gb("<span class=\"addr\">朝阳路1号</span>"), token_left, span_right, 0, false,
       Gb("朝阳路1号")},
      {"quote-token marker, capitals", Gb("<SPAN CLASS=\"ADDR\">朝阳路1号</SPAN>"), token_left, span_right, 0, false,
       Gb("朝阳路1号")},
      {"plain marker, capitals", Gb("<SPAN CLASS=\"ADDR\">朝阳路1号</SPAN>"), span_left, span_right, 0, false,
       Gb("朝阳路1号")},
      {"source keeps its tokens", Gb("a#引号b"), AnsiText("a"), AnsiText("b"), 0, false, Gb("#引号")},
      {"token in the source is no quote", Gb("a#引号b"), AnsiText("a"), Gb("#引号"), 0, false, AnsiText()},
      {"right marker only before left", AnsiText("]x["), AnsiText("["), AnsiText("]"), 0, false, AnsiText()},
      {"left marker missing", AnsiText("x]"), AnsiText("["), AnsiText("]"), 0, false, AnsiText()},
      {"left marker at the end", AnsiText("x["), AnsiText("["), AnsiText("]"), 0, false, AnsiText()},
      {"markers adjacent", AnsiText("[]"), AnsiText("["), AnsiText("]"), 0, false, AnsiText()},
      {"start 1", AnsiText("[a][b]"), AnsiText("["), AnsiText("]"), 1, false, AnsiText("a")},
      {"start beyond the first left marker", AnsiText("[a][b]"), AnsiText("["), AnsiText("]"), 2, false,
       AnsiText("b")},
      {"start beyond the end", AnsiText("[a]"), AnsiText("["), AnsiText("]"), 9, false, AnsiText()},
      {"empty left marker ignores start", AnsiText("ab]c]"), AnsiText(), AnsiText("]"), 4, false, AnsiText("ab")},
      {"empty left marker beyond the end", AnsiText("ab]"), AnsiText(), AnsiText("]"), 4, false, AnsiText()},
      {"empty right marker", AnsiText("[ab]"), AnsiText("["), AnsiText(), 0, false, AnsiText()},
      {"both markers empty", AnsiText("ab"), AnsiText(), AnsiText(), 0, false, AnsiText()},
      {"whitespace kept", AnsiText("<t> \r\n x \n</t>"), AnsiText("<t>"), AnsiText("</t>"), 0, false,
       AnsiText(" \r\n x \n")},
      {"right marker searched after the left one", AnsiText("a]b[c]"), AnsiText("["), AnsiText("]"), 0, false,
       AnsiText("c")},
  };
  // Adjacent markers and a missing marker both yield empty text, and the right marker is sought
  // only after the left one, so "a]b[c]" gives "c".
  for (const BetweenCase& c : cases) {
    EXPECT_EQ(TextBetween(c.source, c.left, c.right, c.start, c.case_sensitive), c.expected) << c.name;
  }
}

// Leaving out start and case_sensitive searches the whole source with ASCII case folded.
TEST(TextBetween, DefaultsIgnoreCaseAndSearchEverything) {
  EXPECT_EQ(TextBetween(AnsiText("<B>x</B>"), AnsiText("<b>"), AnsiText("</b>")), AnsiText("x"));
}

}  // namespace
}  // namespace qindrel::text
