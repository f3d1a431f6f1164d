#pragma once

#include <algorithm>
#include <string_view>

namespace qindrel::text {

// The byte with an ASCII capital made small; any other byte as it is, so no byte of a
// multi-byte character ever changes.
constexpr char FoldAscii(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; }

// Whether `a` and `b` are equal with their ASCII letters folded.
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

}  // namespace qindrel::text
