#pragma once

#include <cstddef>
#include <string_view>

#include "text/ansi_text.h"

namespace qindrel::text {

// Bytes of the GB18030 character at `at`: one below 0x80, four when the second byte is a digit
// (0x30 to 0x39), two otherwise. It may run past the end of a text cut inside a character.
std::size_t CharacterLength(std::string_view bytes, std::size_t at);

// The longest beginning of `text` that is at most `max_bytes` long and ends on a character
// boundary. Never keeps half a character, which would swallow the first byte of whatever text
// is appended after it.
AnsiText LeadingWholeCharacters(const AnsiText& text, std::size_t max_bytes);

// The same cut made on a UTF-8 text, counting what each character takes in GB18030 (1, 2 or 4
// bytes) without converting the text: the longest beginning whose GB18030 form is at most
// `max_bytes` long. A malformed character, or one without a GB18030 form, ends it.
std::string_view LeadingWholeCharactersUtf8(std::string_view utf8, std::size_t max_bytes);

}  // namespace qindrel::text
