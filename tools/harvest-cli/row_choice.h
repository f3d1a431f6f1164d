#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "unique_rows.h"

namespace qindrel::cli {

// Which rows of a run are written: with --unique, a row only the first time its text comes;
// with --count, no more rows than that.
class RowChoice {
 public:
  RowChoice(bool unique, std::optional<std::int64_t> count) : unique_(unique), count_(count) {}

  // Whether the row with `row_text` (UTF-8) is to be written; it then counts as written.
  // False for a repeat, and for every row once the count is reached.
  bool Take(std::string_view row_text);
  // The count is reached: no further row will be taken.
  bool Full() const { return count_ && taken_ >= *count_; }
  std::int64_t Repeats() const { return repeats_; }

 private:
  bool unique_;
  std::optional<std::int64_t> count_;
  UniqueRows seen_;
  std::int64_t taken_ = 0;
  std::int64_t repeats_ = 0;
};

}  // namespace qindrel::cli
