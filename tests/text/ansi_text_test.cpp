#include "text/ansi_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qindrel::text {
namespace {

TEST(AnsiText, FromUtf8KeepsTheUtf8ItCameFrom) {
  const AnsiText text = AnsiText::FromUtf8("北京 abc \U00020000");
  ASSERT_TRUE(text.Utf8Form());
  EXPECT_EQ(*text.Utf8Form(), "北京 abc \U00020000");
  EXPECT_EQ(AnsiText(text.view()).ToUtf8(), *text.Utf8Form()) << "the same as converting the bytes back";

  const AnsiText cut = AnsiText::FromUtf8(std::string("北\0京", 7));
  EXPECT_EQ(cut, AnsiText("\xB1\xB1"));
  EXPECT_EQ(*cut.Utf8Form(), "北");
  EXPECT_EQ(AnsiText::FromUtf8(std::string("北\0\xFF", 5)), AnsiText()) << "a bad byte after the NUL still fails";
}

TEST(AnsiText, AChangedTextHasNoKeptUtf8AndEqualityIsByBytes) {
  AnsiText text = AnsiText::FromUtf8("北京");
  const AnsiText copy = text;
  EXPECT_EQ(copy.Utf8Form(), text.Utf8Form());
  text += AnsiText("x");
  EXPECT_FALSE(text.Utf8Form());
  EXPECT_EQ(text.ToUtf8(), "北京x");
  EXPECT_EQ(copy, AnsiText("\xB1\xB1\xBE\xA9")) << "one with and one without the UTF-8 form";
}

}  // namespace
}  // namespace qindrel::text
