#pragma once

#include <cstdio>
#include <ostream>

#include "text/ansi_text.h"

namespace qindrel::text {

// Readable test failures: gtest finds this through argument-dependent lookup and prints an
// AnsiText as the text it shows, then its first GB18030 bytes, which tell a cut character
// from a whole one.
inline void PrintTo(const AnsiText& text, std::ostream* out) {
  constexpr size_t kShownBytes = 32;
  *out << '"' << text.ToUtf8() << "\" (" << text.size() << " bytes:";
  for (size_t i = 0; i < text.size() && i < kShownBytes; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(text.bytes()[i]));
    *out << hex;
  }
  *out << (text.size() > kShownBytes ? " ...)" : ")");
}

}  // namespace qindrel::text
