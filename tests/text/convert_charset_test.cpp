/*
 * Tests ConvertCharset from UTF-8 to GB18030: any malformed or out-of-range sequence anywhere
 * gives an empty result, a NUL byte converts as data, charset names ignore case, and an unknown
 * name on either side gives empty.
 */
#include "text/charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qindrel::text {
namespace {

// The conversion of every fetched page: all or nothing, whatever part of the input is fine.
TEST(ConvertCharset, Utf8ToGb18030IsAllOrNothing) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string gb18030;
  };
  // Each failing case puts its bad sequence after good text, so a passing case shows that no
  // partial output survives.
  const std::vector<Case> cases = {
      {"ascii", "<span class=\"addr\">88</span>", "<span class=\"addr\">88</span>"},
      {"gbk range, 3 bytes to 2", "北京", "\xB1\xB1\xBE\xA9"},
      {"beyond gbk, 4 bytes to 4", "\xF0\xA0\x80\x80", "\x95\x32\x82\x36"},
      {"last code point", "\xF4\x8F\xBF\xBF", "\xE3\x32\x9A\x35"},
      {"nul is data", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"empty", "", ""},
      {"invalid lead byte", "abc\xFF" "def", ""},
      {"lone continuation byte", "abc\x80" "def", ""},
      {"missing continuation", "ab\xE5" "Ac", ""},
      {"overlong slash", "ab\xC0\xAF", ""},
      {"overlong three bytes", "ab\xE0\x80\xAF", ""},
      {"surrogate", "ab\xED\xA0\x80" "cd", ""},
      {"beyond U+10FFFF", "ab\xF4\x90\x80\x80", ""},
      {"five-byte form", "ab\xF8\x88\x80\x80\x80", ""},
      {"cut at the end", "北\xE4\xBA", ""},
  };
  // SCOPED_TRACE attaches the case name to any failure raised inside the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConvertCharset(c.utf8, "UTF-8", "GB18030"), c.gb18030);
  }
}

TEST(ConvertCharset, NamesAreCaseInsensitiveAndUnknownNamesGiveEmpty) {
  EXPECT_EQ(ConvertCharset("北京", "utf-8", "gb18030"), "\xB1\xB1\xBE\xA9");
  EXPECT_EQ(ConvertCharset("abc", "NO-SUCH-CHARSET", "GB18030"), "");
  EXPECT_EQ(ConvertCharset("abc", "UTF-8", "NO-SUCH-CHARSET"), "");
}

}  // namespace
}  // namespace qindrel::text
