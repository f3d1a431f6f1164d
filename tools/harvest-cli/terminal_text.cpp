/*
 * Copies UTF-8 text into a form a terminal shows as plain text. ASCII and well-formed multibyte
 * characters pass through, while controls and bytes that start no valid sequence become visible
 * escapes.
 */
#include "terminal_text.h"

#include <cstdio>

#include "text/control_characters.h"
#include "text/utf8.h"

namespace qindrel::cli {
namespace {

void AppendEscape(std::string& out, const char* format, unsigned value) {
  char escape[12];
  std::snprintf(escape, sizeof escape, format, value);
  out += escape;
}

}  // namespace

std::string TerminalSafe(std::string_view utf8, TerminalLines lines) {
  std::string out;
  out.reserve(utf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    const unsigned char byte = *p;
    if (byte < 0x80) {
      // A carriage return counts as a break only right before a line feed: in kRecords "\r\n" is
      // kept, while a lone "\r" becomes \x0D.
      const bool line_break = byte == '\t' || byte == '\n' || (byte == '\r' && p + 1 < end && p[1] == '\n');
      if ((byte < 0x20 && !(lines == TerminalLines::kRecords && line_break)) || byte == 0x7F) {
        AppendEscape(out, "\\x%02X", byte);
      } else {
        out += static_cast<char>(byte);
      }
      ++p;
      continue;
    }
    std::size_t length = 0;
    const char32_t c = text::DecodeUtf8(p, end, length);
    // A zero result marks a byte that starts no well-formed sequence. Only that one byte is
    // escaped, and decoding resumes at the next byte.
    if (c == 0) {
      AppendEscape(out, "\\x%02X", byte);
      ++p;
    } else if (text::IsHiddenControl(c)) {
      AppendEscape(out, "\\u%04X", static_cast<unsigned>(c));
      p += length;
    } else {
      out.append(reinterpret_cast<const char*>(p), length);
      p += length;
    }
  }
  return out;
}

}  // namespace qindrel::cli
