// The beginning of a text cut at a byte budget without splitting a GB18030 character.
#include <gtest/gtest.h>

#include "text/whole_characters.h"

namespace qindrel::text {
namespace {

struct Case {
  const char* what;
  std::string bytes;
  std::size_t max_bytes;
  std::string kept;
};

TEST(LeadingWholeCharacters, KeepsOnlyWholeCharactersWithinTheBudget) {
  const std::string bei = "\xB1\xB1", jing = "\xBE\xA9";  // 北京, two bytes each
  const std::string four = "\x95\x32\x82\x36";           // U+20000, four bytes
  const Case cases[] = {
      {"shorter than the budget", "abc", 10, "abc"},
      {"ASCII cut at the budget", "abcdefghijkl", 10, "abcdefghij"},
      {"a two-byte character straddling the budget", "A" + bei + jing + bei + jing + bei, 10, "A" + bei + jing + bei + jing},
      {"two-byte characters filling it exactly", bei + jing + bei + jing + bei + jing, 10, bei + jing + bei + jing + bei},
      {"a four-byte character straddling it", "abcdefg" + four, 10, "abcdefg"},
      {"a four-byte character ending on it", "abcdef" + four + "x", 10, "abcdef" + four},
      {"a lone lead byte at the end is no character", "ab\xD6", 10, "ab"},
      {"a cut four-byte character at the end", "ab\x95\x32\x82", 10, "ab"},
      {"empty text", "", 10, ""},
      {"no budget", bei, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LeadingWholeCharacters(AnsiText(c.bytes), c.max_bytes).bytes(), c.kept);
  }
}

// The same cut on UTF-8, each character counted at its GB18030 width: it must keep exactly the
// characters that the cut of the converted text keeps.
TEST(LeadingWholeCharactersUtf8, KeepsWhatTheCutOfTheGb18030FormKeeps) {
  const struct {
    const char* what;
    std::string utf8;
    std::size_t max_bytes;
    std::string kept;
  } cases[] = {
      {"two-byte characters", "A北京市朝阳区", 10, "A北京市朝"},
      {"a four-byte character of the first plane", "abcdefg\u0080x", 10, "abcdefg"},
      {"one that fits", "abcdef\u0080x", 10, "abcdef\u0080"},
      {"a four-byte character beyond it", "abcdefg\U00020000", 10, "abcdefg"},
      {"a two-byte character beyond the first plane", "abcdefgh\U00020087x", 10, "abcdefgh\U00020087"},
      {"a character without a form ends it", "ab\uE78Dcd", 10, "ab"},
      {"a malformed character ends it", "ab\xE5\x8C" "cd", 10, "ab"},
      {"empty text", "", 10, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LeadingWholeCharactersUtf8(c.utf8, c.max_bytes), c.kept);
    const AnsiText converted = AnsiText::FromUtf8(c.utf8);
    if (!converted.empty()) {
      EXPECT_EQ(LeadingWholeCharacters(converted, c.max_bytes), AnsiText::FromUtf8(c.kept));
    }
  }
}

}  // namespace
}  // namespace qindrel::text
