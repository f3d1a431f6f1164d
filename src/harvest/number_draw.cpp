#include "harvest/number_draw.h"

#include <utility>

#include "harvest/random15.h"

namespace qindrel::harvest {
namespace {

// Draws an entry of the table and records the draw; an empty table gives draw 0 and no text.
text::AnsiText DrawEntry(NumberDraw& draw, std::span<const text::AnsiText> table, HarvestState& state) {
  state.last_draw = draw.DrawNumber(static_cast<int>(table.size()));
  return state.last_draw > 0 ? table[static_cast<size_t>(state.last_draw) - 1] : text::AnsiText();
}

}  // namespace

NumberDraw::NumberDraw(Clock clock) : clock_(std::move(clock)) {}

int NumberDraw::DrawNumber(int n) {
  if (n < 1) return 0;
  const std::uint32_t seed = clock_() + seed_offset_;
  seed_offset_ += seed % 256u + 100u;
  Random15 generator(seed);
  return 1 + generator.Next() % n;
}

void DrawRegion(NumberDraw& draw, const CityEntry& city, HarvestState& state) {
  state.region_code = DrawEntry(draw, city.region_codes, state);
}

void DrawCategory(NumberDraw& draw, HarvestState& state) {
  state.category_code = DrawEntry(draw, CategoryTable(), state);
}

}  // namespace qindrel::harvest
