/*
 * Reduces a row text to a normal form by collapsing white space, and keeps each normal form once,
 * so Admit tells whether an equivalent row came before.
 */
#include "unique_rows.h"

#include "text/utf8.h"

namespace qindrel::cli {
namespace {

bool IsSpace(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::string CollapseWhiteSpace(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  bool pending_space = false;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    std::size_t length = 1;
    char32_t c = *p;
    if (c >= 0x80) {
      c = text::DecodeUtf8(p, end, length);
      if (c == 0) length = 1;  // a stray byte is kept as it is
    }
    if (IsSpace(c)) {
      pending_space = !out.empty();
    } else {
      if (pending_space) out += ' ';
      pending_space = false;
      out.append(reinterpret_cast<const char*>(p), length);
    }
    p += length;
  }
  return out;
}

// insert's second member is true only when the collapsed text was not yet in the set.
bool UniqueRows::Admit(std::string_view row_text_utf8) { return seen_.insert(CollapseWhiteSpace(row_text_utf8)).second; }

}  // namespace qindrel::cli
