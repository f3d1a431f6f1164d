#pragma once

#include <string>
#include <string_view>

namespace qindrel::text {

// Re-encodes `data` from the character set `from` to `to` (iconv names, case-insensitive).
// All or nothing: an unknown name, an invalid or truncated sequence, or a character the
// target cannot encode gives the empty string, as does empty input.
std::string ConvertCharset(std::string_view data, std::string_view from, std::string_view to);

// GB18030 to UTF-8 for display: every byte that does not start a valid GB18030 character
// becomes U+FFFD, so a cut character shows as a mark instead of vanishing.
std::string Gb18030ToUtf8Lossy(std::string_view gb18030);

// UTF-8 to GB18030 where a stray byte must not cost the whole text: every byte that does not
// start a valid UTF-8 sequence becomes U+FFFD (GB18030 84 31 A4 37).
std::string Utf8ToGb18030Lossy(std::string_view utf8);

}  // namespace qindrel::text
