// The compact store behind the result list: texts come back byte for byte through appends,
// overwrites and erasures, in packed runs and the open one, and rows that repeat each other
// cost less than their bytes.
#include "app/row_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace qindrel::app {
namespace {

using Rows = std::vector<std::array<std::string, RowTexts::kColumnCount>>;

// The texts of every cell, row by row.
Rows Contents(const RowTexts& texts) {
  Rows rows;
  for (int row = 0; row < texts.RowCount(); ++row) rows.push_back({std::string(texts.Get(row, 0)), std::string(texts.Get(row, 1))});
  return rows;
}

void AppendRow(RowTexts& texts, Rows& expected, const std::string& serial, const std::string& address) {
  texts.AppendRow();
  texts.Set(texts.RowCount() - 1, 0, serial);
  texts.Set(texts.RowCount() - 1, 1, address);
  expected.push_back({serial, address});
}

// Texts that stress the records: empty, a NUL, GB18030 bytes, a length on one byte and on two.
const std::vector<std::string>& Addresses() {
  static const std::vector<std::string> addresses = {
      "", std::string(1, '\0') + "x", "\xB1\xB1\xBE\xA9\xCA\xD0\xB3\xAF\xD1\xF4\xC7\xF8", std::string(127, 'y'),
      std::string(128, 'z')};
  return addresses;
}

TEST(RowTexts, GivesBackEveryTextThroughOverwritesAndErasures) {
  RowTexts texts;
  Rows expected;
  // Two packed runs, a third kept unpacked by one text longer than a run may pack, and an open
  // run; every kind of text in each.
  constexpr int kRun = RowTexts::kRunRows;
  constexpr int kLongRow = 2 * kRun + 40;
  for (int row = 0; row < 3 * kRun + 5; ++row) {
    const std::string address =
        row == kLongRow ? std::string(70u << 10, '\xB1') : Addresses()[static_cast<std::size_t>(row) % Addresses().size()];
    AppendRow(texts, expected, std::to_string(row + 1), address);
  }
  EXPECT_EQ(Contents(texts), expected);

  // Overwrites in the second packed run just after it was read; in the first with a text read
  // from the second (a view of the store's own cache); in the unpacked run and the open run.
  constexpr int kRead = kRun + 6;
  EXPECT_EQ(texts.Get(kRead, 1), expected[kRead][1]);
  texts.Set(kRead, 1, "b");
  texts.Set(10, 1, texts.Get(kRun + 36, 1));
  texts.Set(kLongRow, 0, "long");
  texts.Set(texts.RowCount() - 1, 0, "");
  expected[kRead][1] = std::string("b");  // assigned as a string: gcc 12 warns wrongly on "b"
  expected[10][1] = expected[kRun + 36][1];
  expected[kLongRow][0] = std::string("long");
  expected.back()[0].clear();
  EXPECT_EQ(texts.Get(kRead, 1), "b");  // read before any other run: not the run as it was cached
  EXPECT_EQ(Contents(texts), expected);

  // Nothing to erase; an erasure inside the second packed run, whose later rows move up into
  // that run, read just before; one from the middle of a packed run into the open run.
  texts.EraseRows(5, 5);
  EXPECT_EQ(Contents(texts), expected);
  constexpr int kFirst = kRun + 36;
  EXPECT_EQ(texts.Get(kFirst, 0), expected[kFirst][0]);
  texts.EraseRows(kFirst, kFirst + 11);
  expected.erase(expected.begin() + kFirst, expected.begin() + kFirst + 11);
  EXPECT_EQ(texts.Get(kFirst, 0), expected[kFirst][0]);
  EXPECT_EQ(Contents(texts), expected);
  texts.EraseRows(kFirst, texts.RowCount() - 3);
  expected.erase(expected.begin() + kFirst, expected.end() - 3);
  EXPECT_EQ(Contents(texts), expected);
  AppendRow(texts, expected, "new", "after the erasure");
  EXPECT_EQ(Contents(texts), expected);

  texts.EraseRows(0, texts.RowCount());
  EXPECT_EQ(texts.RowCount(), 0);
  EXPECT_EQ(texts.HeldBytes(), 0u);
}

// Every operation in any order against a plain vector of rows: reads that move the cache
// between runs, overwrites of a run while its unpacked copy is cached, erasures of any range.
TEST(RowTexts, AgreesWithAPlainTableThroughRandomOperations) {
  std::mt19937 random(7);
  const auto draw = [&random](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };
  const auto text = [&]() {
    const int kind = draw(4);
    if (kind == 0) return Addresses()[static_cast<std::size_t>(draw(static_cast<int>(Addresses().size())))];
    std::string written = "\xB1\xB1\xBE\xA9";
    written.append(static_cast<std::size_t>(draw(40)), static_cast<char>('a' + kind));
    return written;
  };
  RowTexts texts;
  Rows expected;
  for (int step = 0; step < 4000; ++step) {
    const int rows = static_cast<int>(expected.size());
    const int action = draw(20);
    if (action < 10 || rows == 0) {
      AppendRow(texts, expected, std::to_string(step), text());
    } else if (action < 16) {
      const int row = draw(rows);
      const int column = draw(RowTexts::kColumnCount);
      ASSERT_EQ(texts.Get(row, column), expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]) << step;
    } else if (action < 19) {
      const int row = draw(rows);
      const int column = draw(RowTexts::kColumnCount);
      const std::string written = text();
      texts.Set(row, column, written);
      expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = written;
    } else {
      const int first = draw(rows);
      const int end = first + draw(std::min(rows - first, 70) + 1);
      texts.EraseRows(first, end);
      expected.erase(expected.begin() + first, expected.begin() + end);
    }
    ASSERT_EQ(texts.RowCount(), static_cast<int>(expected.size())) << step;
  }
  EXPECT_EQ(Contents(texts), expected);
}

// A harvest's rows repeat much of each other: the page's title prefix, the city, the street.
TEST(RowTexts, RowsThatRepeatEachOtherCostLessThanTheirBytes) {
  RowTexts texts;
  Rows expected;
  std::size_t bytes = 0;
  for (int row = 0; row < 10'000; ++row) {
    std::string address = "\xB1\xB1\xBE\xA9\xB3\xAF\xD1\xF4\xC3\xC0 street ";
    address.append(std::to_string(row * 7919 % 1000)).append(" block ").append(std::to_string(row % 13));
    AppendRow(texts, expected, std::to_string(row + 1), address);
    bytes += address.size() + std::to_string(row + 1).size();
  }
  EXPECT_LT(texts.HeldBytes(), bytes / 2);
  EXPECT_EQ(Contents(texts), expected);
}

}  // namespace
}  // namespace qindrel::app
