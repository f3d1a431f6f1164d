#include "text/ansi_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qindrel::text {
namespace {

TEST(AnsiText, FromUtf8KeepsTheUtf8ItCameFrom) {
  const AnsiText text = AnsiText::fromUtf8("北京 abc \U00020000");
  ASSERT_TRUE(text.utf8Form());
  EXPECT_EQ(*text.utf8Form(), "北京 abc \U00020000");
  EXPECT_EQ(AnsiText(text.view()).toUtf8(), *text.utf8Form()) << "the same as converting the bytes back";

  const AnsiText cut = AnsiText::fromUtf8(std::string("北\0京", 7));
  EXPECT_EQ(cut, AnsiText("\xB1\xB1"));
  EXPECT_EQ(*cut.utf8Form(), "北");
  EXPECT_EQ(AnsiText::fromUtf8(std::string("北\0\xFF", 5)), AnsiText()) << "a bad byte after the NUL still fails";
}

TEST(AnsiText, AChangedTextHasNoKeptUtf8AndEqualityIsByBytes) {
  AnsiText text = AnsiText::fromUtf8("北京");
  const AnsiText copy = text;
  EXPECT_EQ(copy.utf8Form(), text.utf8Form());
  text += AnsiText("x");
  EXPECT_FALSE(text.utf8Form());
  EXPECT_EQ(text.toUtf8(), "北京x");
  EXPECT_EQ(copy, AnsiText("\xB1\xB1\xBE\xA9")) << "one with and one without the UTF-8 form";
}

}  // namespace
}  // namespace qindrel::text
