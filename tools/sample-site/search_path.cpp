/*
 * Takes the path out of a request target and parses a search path piece by piece, consuming
 * literal markers and digit runs from the front of a view.
 */
#include "search_path.h"

#include <charconv>

namespace qindrel::sample_site {
namespace {

// Consumes `prefix` from the front of `rest`.
bool Take(std::string_view& rest, std::string_view prefix) {
  if (!rest.starts_with(prefix)) return false;
  rest.remove_prefix(prefix.size());
  return true;
}

// Consumes the leading run of decimal digits of `rest`; empty when there is none.
std::string_view TakeDigits(std::string_view& rest) {
  const std::string_view digits = rest.substr(0, rest.find_first_not_of("0123456789"));
  rest.remove_prefix(digits.size());
  return digits;
}

}  // namespace

std::string_view OriginPath(std::string_view target) {
  std::string_view rest = target;
  if (!Take(rest, "http://")) return target;
  const size_t path = rest.find('/');
  return path == std::string_view::npos ? std::string_view("/") : rest.substr(path);
}

std::optional<SearchPath> ParseSearchPath(std::string_view path) {
  std::string_view rest = path;
  SearchPath search;
  if (!Take(rest, "/search/category/")) return std::nullopt;
  search.city_id = TakeDigits(rest);
  if (search.city_id.empty() || !Take(rest, "/10/g")) return std::nullopt;
  const std::string_view category_digits = TakeDigits(rest);
  if (category_digits.empty()) return std::nullopt;
  // The view reaches back one byte to include the "g" that Take just consumed, giving "g110" for
  // "/search/category/2/10/g110r5p2".
  search.category = std::string_view(category_digits.data() - 1, category_digits.size() + 1);
  if (!Take(rest, "r")) return std::nullopt;
  search.region = TakeDigits(rest);
  if (search.region.empty() || !Take(rest, "p")) return std::nullopt;
  const std::string_view page = TakeDigits(rest);
  const std::from_chars_result read = std::from_chars(page.data(), page.data() + page.size(), search.page);
  // A page too big for 32 bits fails in from_chars, and anything after the digits rejects the
  // path. "p0" passes here.
  if (page.empty() || read.ec != std::errc() || !rest.empty()) return std::nullopt;
  return search;
}

}  // namespace qindrel::sample_site
