#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qindrel::sample_site {

// The parts of /search/category/<city>/10/<category>r<region>p<page>.
struct SearchPath {
  std::string_view city_id;
  std::string_view category;  // "g" and digits
  std::string_view region;    // digits
  std::uint32_t page = 0;
};

// The path of a request target: the target itself, or the path of an absolute http URL, the
// form in which a client sends its request to a proxy. The view points into `target`.
std::string_view OriginPath(std::string_view target);

// The search that `path` asks for, or nothing when it is no search path. The views point into `path`.
std::optional<SearchPath> ParseSearchPath(std::string_view path);

}  // namespace qindrel::sample_site
