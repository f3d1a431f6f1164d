#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qindrel::app {

// The byte texts of a table's cells, kept compactly. Rows are gathered in runs of kRunRows;
// a full run is written out as one record string (each cell its length and bytes) and packed
// with zstd, since the rows of a harvest repeat much of each other (the page's title prefix, the
// city and district, the serials). The last run stays open as plain strings, so the rows being
// added cost nothing to read back. Reading a packed run unpacks it once into a one-run cache;
// a view paints, and a screen reader reads, neighbouring rows, so that is rarely more than once
// a repaint.
class RowTexts {
 public:
  static constexpr int kColumnCount = 2;
  static constexpr int kRunRows = 128;

  RowTexts();
  ~RowTexts();
  RowTexts(const RowTexts&) = delete;
  RowTexts& operator=(const RowTexts&) = delete;

  int RowCount() const { return static_cast<int>(runs_.size()) * kRunRows + static_cast<int>(open_.size()); }
  // Appends a row of empty cells.
  void AppendRow();
  // The row and column must exist.
  void Set(int row, int column, std::string_view bytes);
  // The row and column must exist. The view is valid until the next call on this store.
  std::string_view Get(int row, int column) const;
  // Removes rows [first, end); the rows after them move up. Every run from the first removed
  // row on is written again, one at a time, so removing all rows (取消) is the quick case.
  void EraseRows(int first, int end);
  // Bytes held for the texts, packed or not, for measuring.
  std::size_t HeldBytes() const;

 private:
  using Row = std::array<std::string, kColumnCount>;
  // A full run: its records, packed or, where packing would not pay (a run of megabyte-long
  // addresses), as they are.
  struct Run {
    std::string bytes;
    std::size_t records_size = 0;
    bool packed = false;
  };
  class Packer;

  // The records of full run `run`, unpacked into the cache if need be.
  std::string_view Records(std::size_t run) const;
  // The rows of a full run, unpacked beside the cache.
  std::vector<Row> RowsOf(const Run& run) const;
  Run PackRows(const std::vector<Row>& rows);

  std::deque<Run> runs_;
  std::vector<Row> open_;  // up to kRunRows rows after the full runs
  std::unique_ptr<Packer> packer_;
  // The last packed run read, unpacked; a cache, so a const read may fill it.
  mutable std::size_t cached_run_ = 0;
  mutable bool cache_valid_ = false;
  mutable std::string cache_;
};

}  // namespace qindrel::app
