#pragma once

#include <string>
#include <string_view>

namespace qindrel::cli {

// `utf8` made harmless for a terminal: control characters (C0, DEL, C1), bidirectional controls
// and line separators are written as escapes (\x1B, \u202E), and so is every byte that is no
// well-formed UTF-8 (\xFF), so that a page cannot move the cursor, recolour the screen or
// reorder what follows. A backslash stays as it is.
//
// kOneLine escapes tab and line feed too, for a message that must stay on its line. kRecords
// keeps tab, line feed, and a carriage return right before a line feed, the line breaks of
// the record formats.
enum class TerminalLines { kOneLine, kRecords };
std::string TerminalSafe(std::string_view utf8, TerminalLines lines = TerminalLines::kOneLine);

}  // namespace qindrel::cli
