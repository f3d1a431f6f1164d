/*
 * Pins the city and category tables and the search URLs built from them. CityTable should list
 * four cities whose list_index equals their position, each with a site id and ordered region
 * codes. CategoryTable should list twenty category codes in draw order. ResolveCity maps a list
 * position to an entry, and BuildSearchUrl joins the host, city id, category, region and page into
 * a path.
 */
#include "harvest/city_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "harvest/search_url.h"

namespace qindrel::harvest {
namespace {

using text::AnsiText;

// Flattens AnsiText values to raw bytes so that whole tables compare as string vectors and a
// failure prints readable contents.
std::vector<std::string> Bytes(std::span<const AnsiText> texts) {
  std::vector<std::string> bytes;
  for (const AnsiText& text : texts) bytes.push_back(text.bytes());
  return bytes;
}

TEST(CityTable, EveryCityInListOrder) {
  const struct {
    const char* name;
    const char* city_id;
    std::vector<std::string> region_codes;
  } expected[] = {
      {"北京", "2", {"14", "17", "15", "16", "20", "5952", "5951"}},
      {"上海", "1", {"5", "2", "6", "1", "3", "4", "12", "10", "7", "9", "13", "8", "5937", "5938", "5939", "8846", "8847"}},
      {"深圳", "7", {"1949", "1567", "1566", "1563", "28441", "6013", "8649", "8347", "1556", "1568", "1562", "1951",
                     "8651", "1570", "1957", "1952"}},
      {"广州", "4", {"1522", "1531", "1521", "1537", "30509", "1520", "2081", "2096", "2602", "30510", "1546", "2099",
                     "1960", "1542", "1539"}},
  };
  const std::span<const CityEntry> table = CityTable();
  ASSERT_EQ(table.size(), std::size(expected));
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].list_index, static_cast<int>(i));
    // Names are written here in UTF-8 and converted with FromUtf8 before comparing. Ids and codes
    // are plain ASCII and are wrapped directly.
    EXPECT_EQ(table[i].display_name, AnsiText::FromUtf8(expected[i].name)) << i;
    EXPECT_EQ(table[i].city_id, AnsiText(expected[i].city_id)) << i;
    EXPECT_EQ(Bytes(table[i].region_codes), expected[i].region_codes) << expected[i].name;
  }
}

TEST(CityTable, CategoriesInDrawOrder) {
  const std::vector<std::string> expected{"g110", "g112", "g132", "g508", "g111", "g117",  "g116",
                                          "g114", "g311", "g1785", "g251", "g219", "g103",  "g135",
                                          "g5672", "g140", "g133", "g156", "g134", "g26490"};
  EXPECT_EQ(Bytes(CategoryTable()), expected);
}

TEST(ResolveCity, ListPositions) {
  const std::span<const CityEntry> table = CityTable();
  const struct {
    int list_index;
    const CityEntry* expected;
  } cases[] = {
      {-1, &table[0]}, {0, &table[0]},    {1, &table[1]},    {2, &table[2]},      {3, &table[3]},
      {4, nullptr},    {-2, nullptr},     {INT_MAX, nullptr}, {INT_MIN, nullptr},
  };
  // -1 resolves to the first city, just as 0 does. Any other index outside 0..3, including -2 and
  // the int extremes, yields nullptr.
  for (const auto& c : cases) EXPECT_EQ(ResolveCity(c.list_index), c.expected) << c.list_index;
}

TEST(BuildSearchUrl, PathForEveryCity) {
  const struct {
    int list_index;
    int category_draw;
    int region_draw;
    const char* page;
    const char* path;
  } cases[] = {
      {-1, 1, 1, "1", "/search/category/2/10/g110r14p1"},
      {0, 20, 7, "3", "/search/category/2/10/g26490r5951p3"},
      {1, 2, 4, "1", "/search/category/1/10/g112r1p1"},
      {1, 15, 12, "12", "/search/category/1/10/g5672r8p12"},
      {2, 10, 5, "2", "/search/category/7/10/g1785r28441p2"},
      {3, 4, 15, "10", "/search/category/4/10/g508r1539p10"},
  };
  // The expected prefix uses the build-time test host, which DefaultSiteHost is also checked to
  // return at the end.
  const AnsiText base = AnsiText("http://") + AnsiText(QINDREL_TEST_SITE_HOST);
  for (const auto& c : cases) {
    // The result is dereferenced without a check, so every list_index in this table must be one
    // that resolves.
    const CityEntry& city = *ResolveCity(c.list_index);
    // Draws are 1-based, hence the -1. Category draw 20 picks g26490 and region draw 7 picks 5951
    // from the first city, which gives g26490r5951p3 under city id 2.
    const AnsiText url = BuildSearchUrl(city, CategoryTable()[c.category_draw - 1],
                                        city.region_codes[c.region_draw - 1], AnsiText(c.page));
    // Every path has the form /search/category/CITY_ID/10/CATEGORYrREGIONpPAGE, with the page text
    // copied as given.
    EXPECT_EQ(url, base + AnsiText(c.path));
    // The same search on a host given at run time, and the compiled-in host named as such.
    EXPECT_EQ(BuildSearchUrl("[::1]:8080", city, CategoryTable()[c.category_draw - 1],
                             city.region_codes[c.region_draw - 1], AnsiText(c.page)),
              AnsiText("http://[::1]:8080") + AnsiText(c.path));
    EXPECT_EQ(BuildSearchUrl(DefaultSiteHost(), city, CategoryTable()[c.category_draw - 1],
                             city.region_codes[c.region_draw - 1], AnsiText(c.page)),
              url);
  }
  EXPECT_EQ(DefaultSiteHost(), QINDREL_TEST_SITE_HOST);
}

}  // namespace
}  // namespace qindrel::harvest
