// The compact store behind the result list: texts come back byte for byte through appends,
// overwrites and erasures, and what is stored never moves.
#include "app/row_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace qindrel::app {
namespace {

// The texts of every cell, row by row.
std::vector<std::vector<std::string>> Contents(const RowTexts& texts) {
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row < texts.RowCount(); ++row) {
    rows.push_back({std::string(texts.Get(row, 0)), std::string(texts.Get(row, 1))});
  }
  return rows;
}

TEST(RowTexts, GivesBackEveryTextThroughOverwritesAndErasures) {
  RowTexts texts;
  const std::string huge(3u << 20, '\xB1');  // longer than a block
  // Seven bytes fit in a cell, eight go to a block; 128 bytes take a second byte of length.
  const std::vector<std::string> addresses = {"",      "a", huge, std::string(1, '\0') + "x", "\xD6\xD0\xCE\xC4",
                                              "1234567", "12345678", std::string(127, 'y'), std::string(128, 'z')};
  for (const std::string& address : addresses) {
    texts.AppendRow();
    texts.Set(texts.RowCount() - 1, 0, std::to_string(texts.RowCount()));
    texts.Set(texts.RowCount() - 1, 1, address);
  }
  texts.Set(1, 1, "b");  // an overwrite
  texts.AppendRow();     // left empty

  std::vector<std::vector<std::string>> expected = {
      {"1", ""}, {"2", "b"}, {"3", huge}, {"4", addresses[3]}, {"5", addresses[4]}, {"6", addresses[5]},
      {"7", addresses[6]}, {"8", addresses[7]}, {"9", addresses[8]}, {"", ""}};
  EXPECT_EQ(Contents(texts), expected);

  texts.EraseRows(1, 3);
  expected.erase(expected.begin() + 1, expected.begin() + 3);
  EXPECT_EQ(Contents(texts), expected);
  // The huge text is gone, and with it the block it filled.
  EXPECT_LT(texts.HeldBytes(), huge.size());

  texts.EraseRows(0, texts.RowCount());
  EXPECT_EQ(texts.RowCount(), 0);
  EXPECT_EQ(texts.HeldBytes(), 0u);
}

// Rows are only ever added at the end, in large numbers: the bytes of the first row must stay
// where they are (a view of them stays valid), and a row costs its bytes, not a heap string.
TEST(RowTexts, AddingRowsMovesNothingAndCostsTheirBytes) {
  RowTexts texts;
  const std::string address(80, 'x');
  texts.AppendRow();
  texts.Set(0, 1, address);
  const std::string_view first = texts.Get(0, 1);
  for (int row = 1; row < 100'000; ++row) {
    texts.AppendRow();
    texts.Set(row, 0, std::to_string(row + 1));
    texts.Set(row, 1, address);
  }
  EXPECT_EQ(texts.Get(0, 1).data(), first.data());
  EXPECT_EQ(texts.Get(99'999, 0), "100000");
  EXPECT_LT(texts.HeldBytes(), 100'000u * (address.size() + 8));
}

}  // namespace
}  // namespace qindrel::app
