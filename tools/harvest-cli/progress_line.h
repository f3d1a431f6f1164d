#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace qindrel::cli {

// One line on a terminal that is redrawn in place: the page, of how many, the rows written, the
// pages per second and an estimate of the time left. Does nothing when disabled.
class ProgressLine {
 public:
  ProgressLine(std::FILE* terminal, bool enabled, std::int64_t planned_pages);

  // A search ended before its last page: those pages will not come.
  void Unplan(std::int64_t pages) { planned_pages_ -= pages; }
  void Show(std::int64_t pages_done, std::int64_t rows_written);
  // Takes the line away, so a message or the summary can stand in its place.
  void Clear();

 private:
  std::FILE* terminal_;
  bool enabled_;
  bool shown_ = false;
  std::int64_t planned_pages_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace qindrel::cli
