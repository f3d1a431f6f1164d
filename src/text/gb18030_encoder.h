#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qindrel::text {

// UTF-8 to GB18030 with exactly the mapping of the C library's iconv, several times faster:
// the Basic Multilingual Plane is looked up in a table that iconv itself fills once per
// process, the other planes follow GB18030's linear four-byte rule, and ASCII is copied in
// runs. Well-formed UTF-8 is what iconv accepts: no overlong forms, no surrogates, nothing
// beyond U+10FFFF.
struct Gb18030Text {
  std::string bytes;
  // False when some character has a GB18030 form that converts back to another character, so
  // that the UTF-8 this came from is not the UTF-8 form of the result.
  bool round_trips = true;
};

// All or nothing: nullopt at the first byte that starts no convertible character.
std::optional<Gb18030Text> EncodeGb18030(std::string_view utf8);

// Writes `replacement` for each byte that starts no convertible character and goes on with the
// next byte.
std::string EncodeGb18030Replacing(std::string_view utf8, std::string_view replacement);

}  // namespace qindrel::text
