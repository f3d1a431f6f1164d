#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qindrel::text {

// UTF-8 to GB18030 with exactly the mapping of the C library's iconv, several times faster:
// each block of 256 characters is looked up in a table that iconv itself fills, once per
// process, when a character of that block first comes; ASCII is copied in runs. Well-formed
// UTF-8 is what iconv accepts: no overlong forms, no surrogates, nothing beyond U+10FFFF.
//
// All or nothing: nullopt at the first byte that starts no convertible character.
std::optional<std::string> EncodeGb18030(std::string_view utf8);

// Writes `replacement` for each byte that starts no convertible character and goes on with the
// next byte.
std::string EncodeGb18030Replacing(std::string_view utf8, std::string_view replacement);

// Bytes of the GB18030 form of the scalar value `c`: 1, 2 or 4; 0 when it has none. The table
// of `c`'s block is made on the first call for it, as for the conversion.
std::size_t Gb18030Length(char32_t c);

}  // namespace qindrel::text
