/*
 * Draws the progress line in place and erases it. Show derives the rate from the time since
 * construction. Clear erases only after a Show drew something, so nothing is written when the line
 * is disabled.
 */
#include "progress_line.h"

#include <algorithm>

namespace qindrel::cli {

ProgressLine::ProgressLine(std::FILE* terminal, bool enabled, std::int64_t planned_pages)
    : terminal_(terminal), enabled_(enabled), planned_pages_(planned_pages) {}

void ProgressLine::Show(std::int64_t pages_done, std::int64_t rows_written) {
  if (!enabled_) return;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(pages_done) / seconds : 0;
  // Unplan may drop the plan below the pages done; taking the larger keeps the pages left at zero
  // rather than negative.
  const std::int64_t total = std::max(planned_pages_, pages_done);
  const long left = rate > 0 ? static_cast<long>(static_cast<double>(total - pages_done) / rate + 0.5) : 0;
  // Carriage return, the line, then erase whatever a longer earlier line left to its right.
  std::fprintf(terminal_, "\r第 %lld/%lld 页 · %lld 行 · %.1f 页/秒 · 剩余 %ld:%02ld\x1b[K",
               static_cast<long long>(pages_done), static_cast<long long>(total),
               static_cast<long long>(rows_written), rate, left / 60, left % 60);
  std::fflush(terminal_);
  shown_ = true;
}

void ProgressLine::Clear() {
  if (!shown_) return;
  std::fputs("\r\x1b[K", terminal_);
  std::fflush(terminal_);
  shown_ = false;
}

}  // namespace qindrel::cli
