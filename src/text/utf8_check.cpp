#include "text/utf8_check.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "text/utf8.h"

namespace qindrel::text {
namespace {

// The characters of the private use area without a GB18030 form, in order.
constexpr std::array<char32_t, 24> kWithoutForm = {
    0xE78D, 0xE78E, 0xE78F, 0xE790, 0xE791, 0xE792, 0xE793, 0xE794, 0xE795, 0xE796, 0xE816, 0xE817,
    0xE818, 0xE81E, 0xE826, 0xE82B, 0xE82C, 0xE831, 0xE832, 0xE83B, 0xE843, 0xE854, 0xE855, 0xE864,
};

// Where a check has got to.
struct Reading {
  const unsigned char* p;
  const unsigned char* end;
};

// Moves past ASCII, eight bytes at a time while eight are left.
inline void SkipAscii(Reading& r) {
  while (r.end - r.p >= 8) {
    std::uint64_t eight;
    std::memcpy(&eight, r.p, 8);
    if ((eight & 0x8080808080808080u) != 0) break;
    r.p += 8;
  }
  while (r.p < r.end && *r.p < 0x80) ++r.p;
}

// Whether the three-byte lead `lead` starts only well-formed characters with a form once its
// two continuation bytes are right: not E0 (overlong forms), ED (surrogates) or EE (the private
// use area, where the characters without a form lie).
inline bool PlainThreeByteLead(unsigned char lead) {
  constexpr unsigned kSpecial = 1u << 0x0 | 1u << 0xD | 1u << 0xE;
  return (kSpecial >> (lead & 0x0F) & 1u) == 0;
}

// Whether the six bytes at the low end of `eight` (loaded from memory) are two three-byte
// characters with plain leads: both leads and all four continuation bytes checked with one mask.
inline bool PlainThreeBytePair(std::uint64_t eight) {
  constexpr std::uint64_t kMask = 0x0000C0C0F0C0C0F0u;
  constexpr std::uint64_t kPair = 0x00008080E08080E0u;
  return (eight & kMask) == kPair && PlainThreeByteLead(static_cast<unsigned char>(eight)) &&
         PlainThreeByteLead(static_cast<unsigned char>(eight >> 24));
}

// Moves past pairs of three-byte characters with plain leads, two pairs at a time while there
// is room: the bulk of Chinese text.
inline void SkipThreeBytePairs(Reading& r) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t first;
    std::uint64_t second;
    while (r.end - r.p >= 14) {
      std::memcpy(&first, r.p, 8);
      std::memcpy(&second, r.p + 6, 8);
      if (!PlainThreeBytePair(first)) return;
      if (!PlainThreeBytePair(second)) {
        r.p += 6;
        return;
      }
      r.p += 12;
    }
    while (r.end - r.p >= 8) {
      std::memcpy(&first, r.p, 8);
      if (!PlainThreeBytePair(first)) return;
      r.p += 6;
    }
  }
}

// Moves past one well-formed three-byte character that has a form; false when there is none.
inline bool SkipThreeByteCharacter(Reading& r) {
  if (r.end - r.p < 3 || *r.p < 0xE0 || *r.p > 0xEF || (r.p[1] & 0xC0) != 0x80 || (r.p[2] & 0xC0) != 0x80) return false;
  const char32_t c = static_cast<char32_t>(*r.p & 0x0F) << 12 | static_cast<char32_t>(r.p[1] & 0x3F) << 6 | (r.p[2] & 0x3F);
  if (c < 0x800 || IsSurrogate(c) || !HasGb18030Form(c)) return false;
  r.p += 3;
  return true;
}

// Moves past a run of well-formed three-byte characters that all have a form.
inline void SkipThreeByteRun(Reading& r) {
  do {
    SkipThreeBytePairs(r);
  } while (SkipThreeByteCharacter(r));
}

// One character of any length at a byte of 0x80 or above.
inline Utf8Check CheckStep(Reading& r) {
  std::size_t length = 0;
  const char32_t c = DecodeUtf8(r.p, r.end, length);
  if (c == 0) return Utf8Check::kNotUtf8;
  if (!HasGb18030Form(c)) return Utf8Check::kNoGb18030;
  r.p += length;
  return Utf8Check::kConvertible;
}

}  // namespace

bool HasGb18030Form(char32_t c) {
  if (c < kWithoutForm.front() || c > kWithoutForm.back()) [[likely]] {
    return true;
  }
  return !std::binary_search(kWithoutForm.begin(), kWithoutForm.end(), c);
}

Utf8Check CheckUtf8ForGb18030(std::string_view utf8) {
  Reading r{reinterpret_cast<const unsigned char*>(utf8.data()),
            reinterpret_cast<const unsigned char*>(utf8.data()) + utf8.size()};
  while (r.p < r.end) {
    SkipAscii(r);
    SkipThreeByteRun(r);
    if (r.p == r.end || *r.p < 0x80) continue;
    if (const Utf8Check step = CheckStep(r); step != Utf8Check::kConvertible) return step;
  }
  return Utf8Check::kConvertible;
}

}  // namespace qindrel::text
