#pragma once

#include <optional>
#include <span>
#include <string>

#include "text/pattern_tokenizer.h"

namespace qindrel::text {

// A character class written for a case-sensitive engine. With `ignore_case`, on ASCII letters it
// matches what the engine matches with case ignored, and elsewhere exactly what is written.
// `items` are the class's tokens between kClassStart and kClassEnd, or one kSet on its own.
// nullopt when the class as written already does that.
//
// The engine folds a named set before it takes the complement, so with case ignored \P{Lu} and
// [:^upper:] match no ASCII letter at all, while [a-z] and \p{Lu} gain the other case of theirs.
//
// Without `ignore_case` only a class of just k and K, or s and S, is written anew (see
// AsciiLetterInBothCases).
std::optional<std::string> FoldAsciiCaseInClass(bool negated, std::span<const PatternToken> items, bool ignore_case);

// An ASCII letter in either case, for a case-sensitive engine: "[aA]", but "(?:k|K)" and "(?:s|S)".
// The engine reads a class of just the two cases of a letter as the letter with case folded, and
// where it merges that into a class with others, as for "x|[kK]", it folds it as Unicode does: the
// Kelvin sign comes along with k, and "ſ" with s. No other ASCII letter has a fold beyond ASCII.
std::string AsciiLetterInBothCases(char32_t letter);

}  // namespace qindrel::text
