#include "text/gb18030_encoder.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace qindrel::text {
namespace {

constexpr char32_t kPlaneSize = 0x10000;
constexpr size_t kPlanes = 17;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
  }
  out += static_cast<char>(0x80 | (c & 0x3F));
}

// Bytes of the GB18030 character at `at` of well-formed GB18030.
size_t GbLength(const std::string& gb, size_t at) {
  if (static_cast<unsigned char>(gb[at]) < 0x80) return 1;
  return gb[at + 1] >= '0' && gb[at + 1] <= '9' ? 4 : 2;
}

// Bytes of a table entry: four when its second byte is a digit, two otherwise.
size_t FormLength(std::uint32_t packed) {
  const std::uint32_t second = packed >> 8 & 0xFF;
  return second >= '0' && second <= '9' ? 4 : 2;
}

struct Iconv {
  Iconv(const char* to, const char* from) : handle(iconv_open(to, from)) {}
  ~Iconv() {
    if (handle != reinterpret_cast<iconv_t>(-1)) iconv_close(handle);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Converts all of `in`; a character iconv cannot convert is skipped and its offset in `in`
  // recorded. `step` gives the byte length of the character at an offset.
  template <class Step>
  std::string Convert(const std::string& in, std::vector<size_t>& skipped, Step step) {
    std::string out(in.size() * 2 + 16, '\0');
    char* source = const_cast<char*>(in.data());
    size_t source_left = in.size();
    char* target = out.data();
    size_t target_left = out.size();
    while (source_left > 0) {
      if (iconv(handle, &source, &source_left, &target, &target_left) != static_cast<size_t>(-1)) break;
      if (errno != EILSEQ && errno != EINVAL) break;
      const size_t at = static_cast<size_t>(source - in.data());
      const size_t length = std::min(step(in, at), source_left);
      skipped.push_back(at);
      source += length;
      source_left -= length;
    }
    out.resize(static_cast<size_t>(target - out.data()));
    return out;
  }

  iconv_t handle;
};

// Each character of one Unicode plane as the C library's iconv converts it. (Most of planes 1
// to 16 follow a linear rule, but not all: some characters of plane 2 have two-byte forms.)
struct PlaneTable {
  // The GB18030 bytes in the order they are written, first byte lowest, so that all four can be
  // stored at once. 0 for a character iconv cannot convert and for ASCII, which never comes here.
  std::array<std::uint32_t, kPlaneSize> gb{};
  // Characters whose GB18030 form converts back to another character; mostly none.
  std::bitset<kPlaneSize> one_way;
  bool any_one_way = false;
  char32_t number;

  explicit PlaneTable(char32_t plane) : number(plane) {
    const char32_t first = plane * kPlaneSize;
    std::string utf8;
    std::vector<char32_t> characters;
    for (char32_t c = std::max<char32_t>(first, 0x80); c < first + kPlaneSize; ++c) {
      if (IsSurrogate(c)) continue;
      characters.push_back(c);
      AppendUtf8(c, utf8);
    }
    const auto utf8_step = [](const std::string& text, size_t at) {
      const auto lead = static_cast<unsigned char>(text[at]);
      return lead >= 0xF0 ? size_t{4} : lead >= 0xE0 ? size_t{3} : size_t{2};
    };
    std::vector<size_t> unconverted;
    const std::string gb18030 = Iconv("GB18030", "UTF-8").Convert(utf8, unconverted, utf8_step);

    size_t in = 0;
    size_t out = 0;
    auto skip = unconverted.begin();
    std::string back_in;  // the converted characters again, to check they convert back
    std::vector<char32_t> converted;
    for (const char32_t c : characters) {
      const size_t length = utf8_step(utf8, in);
      if (skip != unconverted.end() && *skip == in) {
        ++skip;
      } else if (out < gb18030.size()) {
        const size_t gb_length = GbLength(gb18030, out);
        std::uint32_t packed = 0;
        for (size_t k = 0; k < gb_length; ++k) {
          packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(gb18030[out + k])) << (8 * k);
        }
        gb[c - first] = packed;
        out += gb_length;
        converted.push_back(c);
      }
      in += length;
    }
    // Mostly every character converts back to itself; only where the whole plane does not is
    // each one checked on its own.
    std::vector<size_t> not_back;
    Iconv back("UTF-8", "GB18030");
    std::string expected;
    for (const char32_t c : converted) AppendUtf8(c, expected);
    if (back.Convert(gb18030, not_back, GbLength) == expected && not_back.empty()) return;
    for (const char32_t c : converted) {
      const std::uint32_t packed = gb[c - first];
      std::string one;
      for (size_t k = 0; k < FormLength(packed); ++k) one += static_cast<char>(packed >> (8 * k));
      std::string own;
      AppendUtf8(c, own);
      std::vector<size_t> failed;
      if (back.Convert(one, failed, GbLength) != own || !failed.empty()) one_way.set(c - first);
    }
    any_one_way = one_way.any();
  }
};

// A plane's table is made when a character of it is first converted: most text never leaves
// the first plane.
const PlaneTable& Plane(char32_t c) {
  static std::array<std::unique_ptr<const PlaneTable>, kPlanes> planes;
  static std::array<std::once_flag, kPlanes> made;
  const char32_t plane = c / kPlaneSize;
  std::call_once(made[plane], [plane] { planes[plane] = std::make_unique<const PlaneTable>(plane); });
  return *planes[plane];
}

// Decodes one well-formed UTF-8 character of two to four bytes at `p`; 0 when there is none.
// Sets `length` to the bytes it takes.
char32_t DecodeUtf8(const unsigned char* p, const unsigned char* end, size_t& length) {
  const unsigned char lead = p[0];
  const auto continuation = [&](size_t k) { return p + k < end && (p[k] & 0xC0) == 0x80; };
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

// Writes the GB18030 form of the non-ASCII character `c` (all four bytes of the entry are stored,
// the position moves by its length); false when there is none.
inline bool WriteGb18030(char32_t c, const PlaneTable& table, char*& out, bool& round_trips) {
  const std::uint32_t gb = table.gb[c % kPlaneSize];
  if (gb == 0) return false;
  if (table.any_one_way && table.one_way[c % kPlaneSize]) round_trips = false;
  std::memcpy(out, &gb, 4);
  // A branch, not arithmetic: predicted, it lets the next character start before this one's
  // entry has arrived from memory.
  if (__builtin_expect(FormLength(gb) == 4, 0)) {
    out += 4;
  } else {
    out += 2;
  }
  return true;
}

// The conversion loop. With a replacement, a byte that starts no convertible character is
// replaced; without one, it ends the conversion with false.
bool Encode(std::string_view utf8, const std::string_view* replacement, std::string& result, bool& round_trips) {
  const PlaneTable& first_plane = Plane(0);
  const PlaneTable* plane = &first_plane;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  // GB18030 is no longer than UTF-8 for ASCII and for most of the plane; it grows on demand.
  result.resize(utf8.size() + utf8.size() / 8 + 16);
  char* out = result.data();
  char* out_end = out + result.size();
  // One step writes eight bytes of ASCII and then one character or replacement.
  const size_t most_per_step = 8 + std::max<size_t>(4, replacement ? replacement->size() : 0);
  while (p < end) {
    if (static_cast<size_t>(out_end - out) < most_per_step) {
      const size_t used = static_cast<size_t>(out - result.data());
      result.resize(result.size() * 2 + most_per_step);
      out = result.data() + used;
      out_end = result.data() + result.size();
    }
    // ASCII eight bytes at a time: all eight are copied, and the position moves past those
    // before the first byte that is not ASCII.
    if (*p < 0x80) {
      if (end - p >= 8) {
        std::uint64_t eight;
        std::memcpy(&eight, p, 8);
        std::memcpy(out, p, 8);
        const std::uint64_t high = eight & 0x8080808080808080u;
        const size_t ascii = high == 0 ? 8 : static_cast<size_t>(__builtin_ctzll(high)) / 8;
        p += ascii;
        out += ascii;
      } else {
        *out++ = static_cast<char>(*p++);
      }
      continue;
    }
    // A run of three-byte characters, the bulk of Chinese text, without the general decoder.
    while (end - p >= 3 && *p >= 0xE0 && *p <= 0xEF && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80 &&
           out_end - out >= 4) {
      const char32_t c = static_cast<char32_t>(*p & 0x0F) << 12 | static_cast<char32_t>(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
      if (c < 0x800 || IsSurrogate(c) || !WriteGb18030(c, first_plane, out, round_trips)) break;
      p += 3;
    }
    if (p == end || *p < 0x80 || static_cast<size_t>(out_end - out) < most_per_step) continue;
    size_t length = 0;
    const char32_t c = DecodeUtf8(p, end, length);
    if (c != 0 && c / kPlaneSize != plane->number) plane = &Plane(c);
    if (c != 0 && WriteGb18030(c, *plane, out, round_trips)) {
      p += length;
    } else if (replacement) {
      std::memcpy(out, replacement->data(), replacement->size());
      out += replacement->size();
      ++p;
    } else {
      return false;
    }
  }
  result.resize(static_cast<size_t>(out - result.data()));
  return true;
}

}  // namespace

std::optional<Gb18030Text> EncodeGb18030(std::string_view utf8) {
  Gb18030Text text;
  if (!Encode(utf8, nullptr, text.bytes, text.round_trips)) return std::nullopt;
  return text;
}

std::string EncodeGb18030Replacing(std::string_view utf8, std::string_view replacement) {
  std::string bytes;
  bool round_trips = true;
  Encode(utf8, &replacement, bytes, round_trips);
  return bytes;
}

}  // namespace qindrel::text
