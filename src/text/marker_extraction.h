#pragma once

#include <string_view>

#include "text/ansi_text.h"

namespace qindrel::text {

// The 1-based byte position of the first occurrence of `sought` in `text` at or after `start`
// (1 or less searches from the beginning), or -1. The scan moves by whole GB18030 characters
// (two bytes at a byte of 0x80 or above, four when the second is a digit), so a match never
// begins in the middle of a character.
// An empty `sought` is found at position 1 whenever anything lies at or after `start`.
// With `ignore_case`, the ASCII letters A-Z compare equal to a-z; nothing else is folded.
int FindText(const AnsiText& text, const AnsiText& sought, int start, bool ignore_case);

// `text` with every quote token "#引号" replaced by one double quote, so that markers and
// patterns can carry a quote in places where writing one is awkward.
AnsiText ExpandQuoteToken(const AnsiText& text);

// The bytes of `source` between the first `left_marker` at or after `start` and the next
// `right_marker` after it, nothing trimmed; the empty text when either marker is missing.
// Quote tokens in the markers are expanded, never in the source.
AnsiText TextBetween(const AnsiText& source, const AnsiText& left_marker, const AnsiText& right_marker,
                     int start = 0, bool case_sensitive = false);

// TextBetween on UTF-8 for markers of ASCII characters, case-insensitive: the part of `utf8`
// between the first `left_marker` and the next `right_marker` after it, a view into `utf8`;
// empty when either is missing or empty. No byte of a UTF-8 character other than ASCII is an
// ASCII byte, so a byte search is a search by whole characters here.
std::string_view TextBetweenUtf8(std::string_view utf8, std::string_view left_marker, std::string_view right_marker);

}  // namespace qindrel::text
