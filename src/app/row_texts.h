#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace qindrel::app {

// The byte texts of a table's cells, kept compactly: every text in large shared blocks and
// each cell a reference into them, so a row costs its bytes and a few integers rather than a
// heap string per cell. Nothing already stored moves when rows are added, so adding a row
// costs the same however many there are.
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
  struct Cell {
    std::uint32_t block = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
  };
  using Row = std::array<Cell, kColumnCount>;

  Cell Store(std::string_view bytes);
  // Copies the texts still referred to into fresh blocks, dropping the rest.
  void Compact();

  std::deque<Row> rows_;
  // Each block is filled up to the capacity it was made with, never beyond, so its bytes stay
  // where they are.
  std::deque<std::string> blocks_;
  std::size_t dead_bytes_ = 0;  // bytes no cell refers to any more
};

}  // namespace qindrel::app
