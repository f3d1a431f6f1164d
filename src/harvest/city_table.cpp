/*
 * Holds the fixed lookup tables that the harvest draws from: four cities, each with its list
 * position, display name, search-path id and region codes, and twenty category codes. Both tables
 * are built on first use as function-local statics and handed out as spans that stay valid for the
 * rest of the process. ResolveCity maps a city-list position to one of these entries.
 */
#include "harvest/city_table.h"

#include <initializer_list>
#include <string_view>

namespace qindrel::harvest {
namespace {

using text::AnsiText;

// Keeps the codes in the order given, which matters because draws index these lists by position.
std::vector<AnsiText> Codes(std::initializer_list<std::string_view> codes) {
  std::vector<AnsiText> texts;
  texts.reserve(codes.size());
  for (const std::string_view code : codes) texts.emplace_back(code);
  return texts;
}

}  // namespace

std::span<const CityEntry> CityTable() {
  static const std::vector<CityEntry> table{
      {0, AnsiText::FromUtf8("北京"), AnsiText("2"), Codes({"14", "17", "15", "16", "20", "5952", "5951"})},
      {1, AnsiText::FromUtf8("上海"), AnsiText("1"),
       Codes({"5", "2", "6", "1", "3", "4", "12", "10", "7", "9", "13", "8", "5937", "5938", "5939", "8846", "8847"})},
      {2, AnsiText::FromUtf8("深圳"), AnsiText("7"),
       Codes({"1949", "1567", "1566", "1563", "28441", "6013", "8649", "8347", "1556", "1568", "1562", "1951", "8651",
              "1570", "1957", "1952"})},
      {3, AnsiText::FromUtf8("广州"), AnsiText("4"),
       Codes({"1522", "1531", "1521", "1537", "30509", "1520", "2081", "2096", "2602", "30510", "1546", "2099", "1960",
              "1542", "1539"})},
  };
  return table;
}

std::span<const AnsiText> CategoryTable() {
  static const std::vector<AnsiText> table =
      Codes({"g110", "g112", "g132", "g508", "g111", "g117", "g116", "g114", "g311", "g1785", "g251", "g219", "g103",
             "g135", "g5672", "g140", "g133", "g156", "g134", "g26490"});
  return table;
}

const CityEntry* ResolveCity(int list_index) {
  const std::span<const CityEntry> cities = CityTable();
  // No selection (-1) falls back to the first city.
  if (list_index == -1) return &cities.front();
  // Any other negative position, or one past the end such as 4 with four cities, gives nullptr.
  if (list_index < 0 || static_cast<size_t>(list_index) >= cities.size()) return nullptr;
  return &cities[static_cast<size_t>(list_index)];
}

}  // namespace qindrel::harvest
