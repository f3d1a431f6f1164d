/*
 * Cuts a text to a byte budget without splitting a character, either on GB18030 bytes directly or
 * on UTF-8 while counting each character's GB18030 width. CharacterLength sizes GB18030 characters
 * for LeadingWholeCharacters; the UTF-8 cut decodes with DecodeUtf8, sizes each character with
 * Gb18030Length, and stops at the first width of 0.
 */
#include "text/whole_characters.h"

#include "text/gb18030_encoder.h"
#include "text/utf8.h"

namespace qindrel::text {

std::size_t CharacterLength(std::string_view bytes, std::size_t at) {
  if (static_cast<unsigned char>(bytes[at]) < 0x80) return 1;
  // Only the second byte decides; a non-ASCII lead at the very last byte has no second byte and
  // counts as 2.
  if (at + 1 < bytes.size() && bytes[at + 1] >= '0' && bytes[at + 1] <= '9') return 4;
  return 2;
}

AnsiText LeadingWholeCharacters(const AnsiText& text, std::size_t max_bytes) {
  const std::string_view bytes = text.view();
  std::size_t end = 0;
  while (end < bytes.size()) {
    const std::size_t next = end + CharacterLength(bytes, end);
    // The second test keeps a cut-off final character out: a lead at the last byte of a 5-byte
    // text gives next = 6.
    if (next > max_bytes || next > bytes.size()) break;
    end = next;
  }
  return AnsiText(bytes.substr(0, end));
}

std::string_view LeadingWholeCharactersUtf8(std::string_view utf8, std::size_t max_bytes) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = begin + utf8.size();
  std::size_t at = 0;
  std::size_t gb18030_bytes = 0;
  while (at < utf8.size()) {
    std::size_t length = 1;
    const char32_t c = begin[at] < 0x80 ? begin[at] : DecodeUtf8(begin + at, end, length);
    // Only a 0 from a byte of 0x80 or above is malformed; a real NUL byte goes the ASCII way and
    // is sized like any character.
    const std::size_t width = c == 0 && begin[at] != 0 ? 0 : Gb18030Length(c);
    if (width == 0 || gb18030_bytes + width > max_bytes) break;
    gb18030_bytes += width;
    at += length;
  }
  return utf8.substr(0, at);
}

}  // namespace qindrel::text
