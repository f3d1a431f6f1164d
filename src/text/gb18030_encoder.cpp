#include "text/gb18030_encoder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "text/iconv_converter.h"
#include "text/utf8.h"
#include "text/whole_characters.h"

namespace qindrel::text {
namespace {

// The mapping is looked up in blocks of 256 characters, each made when a character of it first
// comes: a few words of Chinese at the window's start need a few blocks, not a whole plane.
constexpr char32_t kBlockSize = 0x100;
constexpr size_t kBlocks = 0x110000 / kBlockSize;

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

// Bytes of a table entry: four when its second byte is a digit, two otherwise.
size_t FormLength(std::uint32_t packed) {
  const std::uint32_t second = packed >> 8 & 0xFF;
  return second >= '0' && second <= '9' ? 4 : 2;
}

// Each character of one block as the C library's iconv converts it. (Most characters beyond the
// first plane follow a linear rule, but not all: some of plane 2 have two-byte forms.) Every
// form converts back to its own character, which rows read on UTF-8 rely on; a test checks that
// for every scalar value.
struct Block {
  // The GB18030 bytes in the order they are written, first byte lowest, so that all four can be
  // stored at once. 0 for a character iconv cannot convert and for ASCII, which never comes here.
  std::array<std::uint32_t, kBlockSize> gb{};

  explicit Block(size_t index) {
    const char32_t first = static_cast<char32_t>(index) * kBlockSize;
    std::string utf8;
    std::vector<char32_t> characters;
    for (char32_t c = std::max<char32_t>(first, 0x80); c < first + kBlockSize; ++c) {
      if (IsSurrogate(c)) continue;
      characters.push_back(c);
      AppendUtf8(c, utf8);
    }
    // The whole block in one conversion; a character iconv cannot convert is skipped and its
    // offset recorded.
    Converter converter("UTF-8", "GB18030");
    std::string gb18030;
    std::vector<size_t> unconverted;
    const char* source = utf8.data();
    size_t source_left = utf8.size();
    while (converter.Convert(&source, &source_left, gb18030) != 0 && source_left > 0) {
      const size_t length = std::min(Utf8Length(static_cast<unsigned char>(*source)), source_left);
      unconverted.push_back(static_cast<size_t>(source - utf8.data()));
      source += length;
      source_left -= length;
      converter.Finish(gb18030);
    }

    size_t in = 0;
    size_t out = 0;
    auto skip = unconverted.begin();
    for (const char32_t c : characters) {
      if (skip != unconverted.end() && *skip == in) {
        ++skip;
      } else if (out < gb18030.size()) {
        const size_t gb_length = CharacterLength(gb18030, out);
        std::uint32_t packed = 0;
        for (size_t k = 0; k < gb_length; ++k) {
          packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(gb18030[out + k])) << (8 * k);
        }
        gb[c - first] = packed;
        out += gb_length;
      }
      in += Utf8Length(static_cast<unsigned char>(utf8[in]));
    }
  }
};

// Each block once made, by its index; null until then. Constant-initialised, so that reading
// it costs no check of a static's guard.
std::array<std::atomic<const Block*>, kBlocks> made_blocks{};

[[gnu::noinline]] const Block& MakeBlock(size_t index) {
  static std::mutex making;
  static std::deque<Block> blocks;  // never moves what it holds
  const std::lock_guard lock(making);
  const Block* block = made_blocks[index].load(std::memory_order_relaxed);
  if (block == nullptr) {
    block = &blocks.emplace_back(index);
    made_blocks[index].store(block, std::memory_order_release);
  }
  return *block;
}

// The block of the scalar value `c`, made on its first use by any thread.
inline const Block& BlockOf(char32_t c) {
  const size_t index = c / kBlockSize;
  if (const Block* block = made_blocks[index].load(std::memory_order_acquire)) [[likely]] {
    return *block;
  }
  return MakeBlock(index);
}

// Stores all four bytes of a table entry, which holds a form's bytes from its lowest byte up: on a
// little-endian machine the entry's memory is the form itself.
inline void StoreEntry(std::uint32_t gb, char* out) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &gb, 4);
  } else {
    for (int k = 0; k < 4; ++k) out[k] = static_cast<char>(gb >> (8 * k));
  }
}

// How many of eight bytes loaded from memory at once are ASCII before the first that is not;
// `high` holds their top bits.
inline size_t LeadingAscii(std::uint64_t high) {
  if (high == 0) return 8;
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<size_t>(std::countr_zero(high)) / 8;
  } else {
    return static_cast<size_t>(std::countl_zero(high)) / 8;
  }
}

// Writes the GB18030 form of the non-ASCII character `c` (all four bytes of the entry are stored,
// the position moves by its length); false when there is none.
inline bool WriteGb18030(char32_t c, char*& out) {
  const std::uint32_t gb = BlockOf(c).gb[c % kBlockSize];
  if (gb == 0) return false;
  StoreEntry(gb, out);
  // A branch, not arithmetic: predicted, it lets the next character start before this one's
  // entry has arrived from memory.
  if (FormLength(gb) == 4) [[unlikely]] {
    out += 4;
  } else {
    out += 2;
  }
  return true;
}

// The state of one conversion: where it reads, where it writes and how far it may write.
struct Encoding {
  const unsigned char* p;
  const unsigned char* end;
  std::string& result;
  char* out;
  char* out_end;

  // Bytes that one ASCII run or one general step may write at most.
  void Reserve(size_t most) {
    if (static_cast<size_t>(out_end - out) >= most) return;
    const size_t used = static_cast<size_t>(out - result.data());
    result.resize(result.size() * 2 + most);
    out = result.data() + used;
    out_end = result.data() + result.size();
  }
};

// ASCII eight bytes at a time: all eight are copied, and the position moves past those before
// the first byte that is not ASCII. Room for eight bytes must be there.
inline void CopyAsciiRun(Encoding& e) {
  if (e.end - e.p >= 8) {
    std::uint64_t eight;
    std::memcpy(&eight, e.p, 8);
    std::memcpy(e.out, e.p, 8);
    const size_t ascii = LeadingAscii(eight & 0x8080808080808080u);
    e.p += ascii;
    e.out += ascii;
  } else {
    *e.out++ = static_cast<char>(*e.p++);
  }
}

// The three-byte character at `p`, the bulk of Chinese text, without the general decoder; 0
// when `p` starts none (or a surrogate, or an overlong form).
inline char32_t ThreeByteCharacter(const unsigned char* p, const unsigned char* end) {
  if (end - p < 3 || *p < 0xE0 || *p > 0xEF || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return 0;
  const char32_t c = static_cast<char32_t>(*p & 0x0F) << 12 | static_cast<char32_t>(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
  return c < 0x800 || IsSurrogate(c) ? 0 : c;
}

// A run of three-byte characters, as long as each has a form and there is room for it.
inline void EncodeThreeByteRun(Encoding& e) {
  while (e.out_end - e.out >= 4) {
    const char32_t c = ThreeByteCharacter(e.p, e.end);
    if (c == 0 || !WriteGb18030(c, e.out)) return;
    e.p += 3;
  }
}

// One character of any length, or the replacement of one byte; false when the byte starts no
// convertible character and there is no replacement.
inline bool EncodeStep(Encoding& e, const std::string_view* replacement) {
  size_t length = 0;
  const char32_t c = DecodeUtf8(e.p, e.end, length);
  if (c != 0 && WriteGb18030(c, e.out)) {
    e.p += length;
    return true;
  }
  if (replacement == nullptr) return false;
  std::memcpy(e.out, replacement->data(), replacement->size());
  e.out += replacement->size();
  ++e.p;
  return true;
}

// The conversion loop. With a replacement, a byte that starts no convertible character is
// replaced; without one, it ends the conversion with false.
bool Encode(std::string_view utf8, const std::string_view* replacement, std::string& result) {
  // GB18030 is no longer than UTF-8 for ASCII and for most of the first plane; it grows on demand.
  result.resize(utf8.size() + utf8.size() / 8 + 16);
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  Encoding e{p, p + utf8.size(), result, result.data(), result.data() + result.size()};
  // One step writes eight bytes of ASCII, or one character or replacement.
  const size_t most_per_step = 8 + std::max<size_t>(4, replacement ? replacement->size() : 0);
  while (e.p < e.end) {
    e.Reserve(most_per_step);
    if (*e.p < 0x80) {
      CopyAsciiRun(e);
      continue;
    }
    EncodeThreeByteRun(e);
    if (e.p == e.end || *e.p < 0x80) continue;
    e.Reserve(most_per_step);
    if (!EncodeStep(e, replacement)) return false;
  }
  result.resize(static_cast<size_t>(e.out - result.data()));
  return true;
}

}  // namespace

std::optional<std::string> EncodeGb18030(std::string_view utf8) {
  std::string bytes;
  if (!Encode(utf8, nullptr, bytes)) return std::nullopt;
  return bytes;
}

std::string EncodeGb18030Replacing(std::string_view utf8, std::string_view replacement) {
  std::string bytes;
  Encode(utf8, &replacement, bytes);
  return bytes;
}

std::size_t Gb18030Length(char32_t c) {
  if (c < 0x80) return 1;
  if (c > 0x10FFFF || IsSurrogate(c)) return 0;
  const std::uint32_t gb = BlockOf(c).gb[c % kBlockSize];
  return gb == 0 ? 0 : FormLength(gb);
}

}  // namespace qindrel::text
