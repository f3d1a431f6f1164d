#pragma once

namespace qindrel::text {

// The C0 controls, DEL and the C1 controls: carriage returns, escape sequences and the like,
// which a terminal obeys rather than shows.
constexpr bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The bidirectional controls: the embeddings, overrides and isolates (U+202A to U+202E, U+2066
// to U+2069) and the marks (U+200E, U+200F, U+061C). They make a text read otherwise than it
// runs.
constexpr bool IsBidiControl(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

// The line and paragraph separators, which a terminal or an editor may take as a new line.
constexpr bool IsLineSeparator(char32_t c) { return c == 0x2028 || c == 0x2029; }

// What a page may hide in a text that acts where the text is shown or pasted: the one set that
// the clipboard copy leaves out and the harvester's terminal output escapes.
constexpr bool IsHiddenControl(char32_t c) { return IsControlCharacter(c) || IsBidiControl(c) || IsLineSeparator(c); }

}  // namespace qindrel::text
