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

// The search that `path` asks for, or nothing when it is no search path. The views point into `path`.
std::optional<SearchPath> ParseSearchPath(std::string_view path);

}  // namespace qindrel::sample_site
