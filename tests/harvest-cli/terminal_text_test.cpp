#include "terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qindrel::cli {
namespace {

TEST(TerminalSafe, EscapesWhatATerminalWouldObey) {
  const struct {
    std::string in;
    // kRecords keeps tab, LF and CRLF as they are but still escapes a lone CR. kOneLine escapes
    // all of them.
    TerminalLines lines;
    std::string out;
  } cases[] = {
      {"南京西路1号", TerminalLines::kOneLine, "南京西路1号"},
      {"\x1b[2J红\x07", TerminalLines::kOneLine, "\\x1B[2J红\\x07"},
      {"a\tb\nc\r\nd\re\x7f", TerminalLines::kOneLine, "a\\x09b\\x0Ac\\x0D\\x0Ad\\x0De\\x7F"},
      {"a\tb\nc\r\nd\re", TerminalLines::kRecords, "a\tb\nc\r\nd\\x0De"},
      {"\xc2\x9b" "31m", TerminalLines::kRecords, "\\u009B31m"},          // C1 CSI
      {"abc\u202edef\u2066", TerminalLines::kOneLine, "abc\\u202Edef\\u2066"},  // bidirectional
      {"\u200eA\u061cB\u200f\u2028\u2029", TerminalLines::kRecords, "\\u200EA\\u061CB\\u200F\\u2028\\u2029"},
      {"\xff\xe4\xb8", TerminalLines::kOneLine, "\\xFF\\xE4\\xB8"},    // no UTF-8
      {"back\\slash", TerminalLines::kOneLine, "back\\slash"},
  };
  for (const auto& c : cases) EXPECT_EQ(TerminalSafe(c.in, c.lines), c.out) << c.in;
}

}  // namespace
}  // namespace qindrel::cli
