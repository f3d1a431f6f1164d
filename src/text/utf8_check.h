#pragma once

#include <string_view>

namespace qindrel::text {

// What stands between a UTF-8 text and its GB18030 form.
enum class Utf8Check {
  kConvertible,
  kNotUtf8,     // a byte that starts no well-formed character, or a character cut off at the end
  kNoGb18030,   // well-formed, but holding a character that has no GB18030 form here
};

// Whether the C library's iconv has a GB18030 form for the scalar value `c`. It has one for all
// but 24 characters of the private use area: those that GB18030-2005 mapped there and later
// editions gave standard characters (U+E78D to U+E796, U+E816 to U+E864 in part).
bool HasGb18030Form(char32_t c);

// Judges `utf8` as the all-or-nothing conversion to GB18030 does, without converting it: the
// first problem in the text decides. Well-formed means what iconv accepts: no overlong form, no
// surrogate, nothing beyond U+10FFFF.
Utf8Check CheckUtf8ForGb18030(std::string_view utf8);

}  // namespace qindrel::text
