#pragma once

namespace qindrel::text {

// The C0 controls, DEL and the C1 controls: carriage returns, escape sequences and the like,
// which a terminal obeys rather than shows.
constexpr bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The bidirectional embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069):
// they make a text read otherwise than it runs.
constexpr bool IsBidiControl(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

}  // namespace qindrel::text
