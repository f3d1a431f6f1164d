#include "harvest/number_draw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "harvest/random15.h"

namespace qindrel::harvest {
namespace {

// Draws over the full range of the generator return its value plus one, which shows the seed.
constexpr int kFullRange = 32768;

TEST(NumberDraw, ReseedsWithAGrowingOffset) {
  for (const std::uint32_t tick : {0u, 1234u, 0xFFFFFFF0u}) {
    NumberDraw draw([tick] { return tick; });
    std::uint32_t offset = 0;
    std::set<std::uint32_t> seeds;
    for (int i = 0; i < 4; ++i) {
      const std::uint32_t seed = tick + offset;
      offset += seed % 256u + 100u;
      seeds.insert(seed);
      EXPECT_EQ(draw.DrawNumber(kFullRange), 1 + Random15(seed).Next()) << "tick " << tick << " draw " << i;
    }
    EXPECT_EQ(seeds.size(), 4u) << "draws within one millisecond must use different seeds";
  }
}

TEST(NumberDraw, StaysWithinOneToNAndReachesBoth) {
  for (const int n : {1, 2, 7, 15, 16, 17, 20}) {
    std::uint32_t tick = 0;
    NumberDraw draw([&tick] { return tick += 37; });
    std::set<int> seen;
    for (int i = 0; i < 100 * n; ++i) seen.insert(draw.DrawNumber(n));
    EXPECT_EQ(*seen.begin(), 1) << n;
    EXPECT_EQ(*seen.rbegin(), n) << n;
    EXPECT_EQ(seen.size(), static_cast<size_t>(n)) << n;
  }
}

TEST(NumberDraw, NoNumberForAnEmptyRange) {
  NumberDraw draw([] { return 5u; });
  EXPECT_EQ(draw.DrawNumber(0), 0);
  EXPECT_EQ(draw.DrawNumber(-3), 0);

  HarvestState state;
  state.last_draw = 3;
  state.region_code = text::AnsiText("14");
  DrawRegion(draw, CityEntry{9, text::AnsiText("x"), text::AnsiText("9"), {}}, state);
  EXPECT_EQ(state.last_draw, 0);
  EXPECT_EQ(state.region_code, text::AnsiText());
}

TEST(DrawRegionAndCategory, WriteTheDrawnCodes) {
  std::uint32_t tick = 0;
  NumberDraw draw([&tick] { return tick += 1; });
  for (const CityEntry& city : CityTable()) {
    std::set<text::AnsiText> regions;
    std::set<text::AnsiText> categories;
    for (int i = 0; i < 400; ++i) {
      HarvestState state;
      DrawRegion(draw, city, state);
      ASSERT_GE(state.last_draw, 1);
      ASSERT_LE(state.last_draw, static_cast<int>(city.region_codes.size()));
      EXPECT_EQ(state.region_code, city.region_codes[static_cast<size_t>(state.last_draw) - 1]);
      regions.insert(state.region_code);

      const text::AnsiText region = state.region_code;
      DrawCategory(draw, state);
      ASSERT_GE(state.last_draw, 1);
      ASSERT_LE(state.last_draw, 20);
      EXPECT_EQ(state.category_code, CategoryTable()[static_cast<size_t>(state.last_draw) - 1]);
      EXPECT_EQ(state.region_code, region) << "the category draw leaves the region alone";
      categories.insert(state.category_code);
    }
    EXPECT_EQ(regions.size(), city.region_codes.size()) << "every region can be drawn";
    EXPECT_EQ(categories.size(), CategoryTable().size()) << "every category can be drawn";
  }
}

}  // namespace
}  // namespace qindrel::harvest
