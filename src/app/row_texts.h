#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace qindrel::app {

// The byte texts of a table's cells, kept compactly: every text in large shared blocks and
// each cell eight bytes, either the text itself when it is that short (the serial numbers) or
// a reference into the blocks, so a row costs its bytes and sixteen more rather than a heap
// string per cell. Nothing already stored moves when rows are added, so adding a row costs the
// same however many there are.
class RowTexts {
 public:
  static constexpr int kColumnCount = 2;

  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Appends a row of empty cells.
  void AppendRow() { rows_.emplace_back(); }
  // The row and column must exist.
  void Set(int row, int column, std::string_view bytes);
  std::string_view Get(int row, int column) const;
  // Removes rows [first, end); the rows after them move up.
  void EraseRows(int first, int end);
  // Bytes held by the blocks, for measuring.
  std::size_t HeldBytes() const;

 private:
  // Up to seven bytes of text, and their count in `tag`; or, with `tag` kReference, where the
  // text lies: its block and the offset of its length there, which the text follows.
  struct Cell {
    static constexpr std::uint8_t kReference = 0xFF;
    std::array<char, 7> bytes{};
    std::uint8_t tag = 0;
  };
  using Row = std::array<Cell, kColumnCount>;

  Cell Store(std::string_view bytes);
  std::string_view Text(const Cell& cell) const;
  // Bytes the blocks hold for `cell`.
  std::size_t StoredBytes(const Cell& cell) const;
  // Copies the texts still referred to into fresh blocks, dropping the rest.
  void Compact();

  std::deque<Row> rows_;
  // Each block is filled up to the capacity it was made with, never beyond, so its bytes stay
  // where they are.
  std::deque<std::string> blocks_;
  std::size_t dead_bytes_ = 0;  // bytes no cell refers to any more
};

}  // namespace qindrel::app
