#pragma once

#include <cstdint>
#include <functional>

#include "harvest/city_table.h"
#include "harvest/harvest_state.h"
#include "harvest/tick_count.h"

namespace qindrel::harvest {

// The random draw behind region and category. Every draw reseeds the generator from the
// millisecond clock plus an offset that grows by at least 100 per draw, so two draws within
// the same millisecond still start from different seeds.
class NumberDraw {
 public:
  using Clock = std::function<std::uint32_t()>;

  explicit NumberDraw(Clock clock = TickCount);

  // A number from 1 to n inclusive; 0 when n is less than 1.
  int DrawNumber(int n);

 private:
  Clock clock_;
  std::uint32_t seed_offset_ = 0;
};

// Draws one of the city's region codes into `region_code`, the draw into `last_draw`.
void DrawRegion(NumberDraw& draw, const CityEntry& city, HarvestState& state);
// Draws one of the category codes into `category_code`, the draw into `last_draw`.
void DrawCategory(NumberDraw& draw, HarvestState& state);

}  // namespace qindrel::harvest
