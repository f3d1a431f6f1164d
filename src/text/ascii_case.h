#pragma once

#include <algorithm>
#include <string_view>

namespace qindrel::text {

// The byte with an ASCII capital made small; any other byte as it is, so no byte of a
// multi-byte character ever changes.
constexpr char FoldAscii(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; }

// The value of a hexadecimal digit of either case, or -1 for any other byte.
constexpr int HexDigitValue(char byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  const char folded = FoldAscii(byte);
  return folded >= 'a' && folded <= 'f' ? folded - 'a' + 10 : -1;
}

// Whether `a` and `b` are equal with their ASCII letters folded.
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

}  // namespace qindrel::text
