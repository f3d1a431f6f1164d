#pragma once

#include <cstddef>

#include "text/ansi_text.h"

namespace qindrel::text {

// The longest beginning of `text` that is at most `max_bytes` long and ends on a character
// boundary: a GB18030 character is one byte below 0x80, four bytes when its second byte is a
// digit (0x30 to 0x39), and two bytes otherwise. Never keeps half a character, which would
// swallow the first byte of whatever text is appended after it.
AnsiText LeadingWholeCharacters(const AnsiText& text, std::size_t max_bytes);

}  // namespace qindrel::text
