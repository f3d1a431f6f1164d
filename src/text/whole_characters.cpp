#include "text/whole_characters.h"

namespace qindrel::text {

std::size_t CharacterLength(std::string_view bytes, std::size_t at) {
  if (static_cast<unsigned char>(bytes[at]) < 0x80) return 1;
  if (at + 1 < bytes.size() && bytes[at + 1] >= '0' && bytes[at + 1] <= '9') return 4;
  return 2;
}

AnsiText LeadingWholeCharacters(const AnsiText& text, std::size_t max_bytes) {
  const std::string_view bytes = text.view();
  std::size_t end = 0;
  while (end < bytes.size()) {
    const std::size_t next = end + CharacterLength(bytes, end);
    if (next > max_bytes || next > bytes.size()) break;
    end = next;
  }
  return AnsiText(bytes.substr(0, end));
}

}  // namespace qindrel::text
