#include "harvest/number_draw.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <set>
#include <thread>
#include <utility>

#include "harvest/random15.h"
#include "harvest/tick_count.h"

namespace qindrel::harvest {
namespace {

// Draws over the full range of the generator return its value plus one, which shows the seed.
constexpr int kFullRange = 32768;

TEST(NumberDraw, ReseedsWithAGrowingOffset) {
  // Four draws within one millisecond: seed = tick + offset, and the offset then grows by
  // seed mod 256 plus 100, all wrapping at 2^32.
  const std::pair<std::uint32_t, std::array<std::uint32_t, 4>> cases[] = {
      {0u, {0u, 100u, 300u, 444u}},
      {1234u, {1234u, 1544u, 1652u, 1868u}},
      {0xFFFFFFF0u, {0xFFFFFFF0u, 324u, 492u, 828u}},
  };
  for (const auto& [tick, seeds] : cases) {
    NumberDraw draw([tick] { return tick; });
    for (size_t i = 0; i < seeds.size(); ++i) {
      EXPECT_EQ(draw.DrawNumber(kFullRange), 1 + Random15(seeds[i]).Next()) << "tick " << tick << " draw " << i;
    }
  }
}

TEST(NumberDraw, IsOnePlusTheGeneratorValueModuloN) {
  // At tick 1234 the generator gives 3558, 13321, 29618 and 29444 (seeds 1234, 1544, 1652,
  // 1868). A draw scaled to the range instead would give 1, 3, 7, 7 for n = 7.
  const std::pair<int, std::array<int, 4>> cases[] = {
      {7, {3, 1, 2, 3}},
      {20, {19, 2, 19, 5}},
  };
  for (const auto& [n, draws] : cases) {
    NumberDraw draw([] { return 1234u; });
    for (size_t i = 0; i < draws.size(); ++i) EXPECT_EQ(draw.DrawNumber(n), draws[i]) << "n " << n << " draw " << i;
  }
}

TEST(TickCount, AdvancesWithTheClock) {
  // A clock that stood still would give two Generates the same seeds, hence the same search.
  const std::uint32_t before = TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const std::uint32_t elapsed = TickCount() - before;
  EXPECT_GE(elapsed, 30u);
  // Microseconds would count 30,000 here.
  EXPECT_LT(elapsed, 20000u) << "the count is in milliseconds";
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
