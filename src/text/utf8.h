#pragma once

#include <cstddef>
#include <string_view>

// Reading UTF-8 one character at a time.
namespace qindrel::text {

// What some writers put before UTF-8 text, and spreadsheets look for: U+FEFF encoded.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

inline bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Bytes of the character that `lead` starts, as the lead byte announces it; 1 for a byte that
// starts no sequence (a continuation byte, or 0xF8 and above).
inline std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF8) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Decodes one well-formed UTF-8 character of two to four bytes at `p` (no overlong form, no
// surrogate, nothing beyond U+10FFFF); 0 when there is none. Sets `length` to the bytes it takes.
inline char32_t DecodeUtf8(const unsigned char* p, const unsigned char* end, std::size_t& length) {
  const unsigned char lead = p[0];
  const auto continuation = [&](std::size_t k) { return p + k < end && (p[k] & 0xC0) == 0x80; };
  if (lead >= 0xC2 && lead <= 0xDF) {
    if (!continuation(1)) return 0;
    length = 2;
    return static_cast<char32_t>(lead & 0x1F) << 6 | (p[1] & 0x3F);
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    const char32_t c = static_cast<char32_t>(lead & 0x0F) << 12 | static_cast<char32_t>(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    if (c < 0x800 || IsSurrogate(c)) return 0;
    length = 3;
    return c;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    const char32_t c = static_cast<char32_t>(lead & 0x07) << 18 | static_cast<char32_t>(p[1] & 0x3F) << 12 |
                       static_cast<char32_t>(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
    if (c < 0x10000 || c > 0x10FFFF) return 0;
    length = 4;
    return c;
  }
  return 0;
}

}  // namespace qindrel::text
