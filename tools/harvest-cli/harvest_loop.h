#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>

#include "harvest/fetch_page.h"
#include "harvest/http_client.h"
#include "harvest/number_draw.h"
#include "harvest/page_rows.h"
#include "options.h"
#include "output_file.h"
#include "politeness.h"
#include "progress_line.h"
#include "record_writer.h"
#include "robots_rules.h"
#include "run_summary.h"
#include "text/pattern_matcher.h"
#include "unique_rows.h"

namespace qindrel::cli {

// The searches of one run, as the window makes them: each search draws a region and a category
// (as 生成 does) and reads pages 1, 2, ... (as 下一页 does) until the last page asked for, a page
// without addresses or a failed page. Every page's rows are written, whole, before the next
// request. Once `stop` is set, the run ends at once; a fetch under way is abandoned.
class HarvestLoop {
 public:
  // Every request goes out with `limits`: robots.txt's with a few of its own.
  HarvestLoop(const Options& options, const harvest::FetchLimits& limits, OutputFile& output,
              const volatile std::sig_atomic_t& stop, std::FILE* messages);

  RunSummary Run();

 private:
  enum class After { kNextPage, kSearchOver, kRunOver };

  // False when the run is over: stopped, or robots.txt could not be read.
  bool ReadRobots();
  After HarvestPage(int search, int page, const harvest::HarvestState& draws);
  harvest::PageFetch FetchWithRetries(const text::AnsiText& url);
  // Writes the page's rows; false when the run is to end (--count reached, or writing failed).
  bool WriteRows(const harvest::PageRows& rows, int page, const harvest::HarvestState& draws);
  void ReportFailure(int search, int page, const text::AnsiText& url, const PageFailure& failure);
  std::string Message(const std::string& text);

  const Options& options_;
  harvest::FetchLimits limits_;
  harvest::HttpClient client_;
  OutputFile& output_;
  const volatile std::sig_atomic_t& stop_;
  std::FILE* messages_;

  RecordWriter writer_;
  Politeness politeness_;
  ProgressLine progress_;
  RobotsRules robots_;
  text::PatternMatcher matcher_;
  harvest::NumberDraw draw_;
  UniqueRows unique_rows_;
  std::int64_t serial_ = 0;
  std::int64_t pages_done_ = 0;
  RunSummary summary_;
};

}  // namespace qindrel::cli
