/*
 * Checks that AnsiText converts UTF-8 to GB18030 bytes as a whole and back again, and that it
 * compares by raw bytes.
 */
#include "text/ansi_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qindrel::text {
namespace {

TEST(AnsiText, FromUtf8ConvertsAsAWholeAndEndsAtTheFirstNul) {
  // Conversion ends at the first NUL only after the whole input has been checked, so a bad byte
  // past the NUL still empties the result.
  const struct {
    const char* what;
    std::string utf8;
    std::string gb18030;
  } cases[] = {
      {"two and four bytes", "北京 abc \U00020000", "\xB1\xB1\xBE\xA9 abc \x95\x32\x82\x36"},
      {"ends at the NUL", std::string("北\0京", 7), "\xB1\xB1"},
      {"a bad byte after the NUL still fails", std::string("北\0\xFF", 5), ""},
      {"a character cut off", "北\xE4\xBA", ""},
      {"a character without a form", "北\uE78D", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AnsiText::FromUtf8(c.utf8).bytes(), c.gb18030);
  }
  EXPECT_EQ(AnsiText::FromUtf8("北京 abc \U00020000").ToUtf8(), "北京 abc \U00020000");
}

TEST(AnsiText, ShowsACutCharacterAsAMarkAndComparesByBytes) {
  AnsiText text = AnsiText::FromUtf8("北京");
  // The appended "x\xB1" ends on a byte that starts a character with nothing after it, which
  // ToUtf8 shows as U+FFFD.
  text += AnsiText("x\xB1");
  EXPECT_EQ(text.ToUtf8(), "北京x\uFFFD");
  EXPECT_EQ(AnsiText::FromUtf8("北京"), AnsiText("\xB1\xB1\xBE\xA9"));
  // Ordering is by raw bytes: 0xB1 sorts before 0xBE.
  EXPECT_LT(AnsiText("\xB1\xB1"), AnsiText("\xBE\xA9"));
}

}  // namespace
}  // namespace qindrel::text
