#pragma once

#include <string>
#include <string_view>

namespace qindrel::text {

// Rewrites a UTF-8 RE2 pattern for a case-sensitive engine so that, where case is ignored, it
// matches ASCII letters in either case and folds nothing else: the engine's own folding is
// Unicode's, under which "ſ" matches "s" and the Kelvin sign "k", and a marker search that
// folds ASCII only could then not cut what the pattern found.
//
// Case is ignored from the start when `ignore_case`, and wherever the pattern's own "i" flag
// says so. Where it is not, the pattern keeps its meaning; only a class of just k and K, or s and
// S, is written anew, since the engine may fold those as Unicode does even then. A pattern the
// engine would reject stays one it rejects.
std::string FoldAsciiCaseOnly(std::string_view pattern, bool ignore_case);

}  // namespace qindrel::text
