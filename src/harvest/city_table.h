#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "text/ansi_text.h"

namespace qindrel::harvest {

// One city of the city list: where it stands in the list, its id in the search path and its
// region codes, in draw order (a draw of k selects region_codes[k - 1]).
struct CityEntry {
  std::int32_t list_index;
  text::AnsiText display_name;
  text::AnsiText city_id;
  std::vector<text::AnsiText> region_codes;
};

// The four cities in the order of the city list.
std::span<const CityEntry> CityTable();
// The twenty category codes in draw order.
std::span<const text::AnsiText> CategoryTable();
// The city at a position of the city list; -1 (nothing selected) gives the first city.
// nullptr for any position the list does not have.
const CityEntry* ResolveCity(int list_index);

}  // namespace qindrel::harvest
