#pragma once

#include <optional>
#include <span>
#include <string>

#include "text/pattern_tokenizer.h"

namespace qindrel::text {

// A character class with case ignored, written for a case-sensitive engine: on ASCII letters it
// matches what the engine matches with case ignored, and elsewhere exactly what is written.
// `items` are the class's tokens between kClassStart and kClassEnd, or one kSet on its own.
// nullopt when the class as written already does that.
//
// The engine folds a named set before it takes the complement, so with case ignored \P{Lu} and
// [:^upper:] match no ASCII letter at all, while [a-z] and \p{Lu} gain the other case of theirs.
std::optional<std::string> FoldAsciiCaseInClass(bool negated, std::span<const PatternToken> items);

}  // namespace qindrel::text
