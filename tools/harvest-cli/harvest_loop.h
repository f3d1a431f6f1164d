#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "harvest/fetch_page.h"
#include "harvest/http_client.h"
#include "harvest/number_draw.h"
#include "harvest/page_rows.h"
#include "harvest/sample_site.h"
#include "options.h"
#include "politeness.h"
#include "progress_line.h"
#include "record_sink.h"
#include "robots_rules.h"
#include "row_choice.h"
#include "run_summary.h"
#include "text/pattern_matcher.h"

namespace qindrel::cli {

// The searches of one run, as the window makes them: each search draws a region and a category
// (as 生成 does) and reads pages 1, 2, ... (as 下一页 does) until the last page asked for, a page
// without addresses or a failed page. Every page's chosen rows go to the sink, whole, before
// the next request. Once `stop` is set, the run ends at once; a fetch under way is abandoned.
class HarvestLoop {
 public:
  // Every request goes out with `limits`: robots.txt's with a few of its own.
  HarvestLoop(const Options& options, const harvest::FetchLimits& limits, RecordSink& sink,
              const volatile std::sig_atomic_t& stop, std::FILE* messages);

  RunSummary Run();

 private:
  enum class After { kNextPage, kSearchOver, kRunOver };

  // False when the run is over: stopped, or robots.txt could not be read.
  bool ReadRobots();
  After HarvestPage(int search, int page, const harvest::HarvestState& draws);
  harvest::PageFetch FetchWithRetries(const text::AnsiText& url);
  // The page's rows that are to be written, as records.
  std::vector<Record> ChooseRecords(const harvest::PageRows& rows, int page, const harvest::HarvestState& draws);
  // False when the run is to end: writing failed or was stopped.
  bool WriteRecords(std::span<const Record> records);
  void ReportFailure(int search, int page, const text::AnsiText& url, const PageFailure& failure);
  std::string Message(const std::string& text);

  const Options& options_;
  // Started by the first fetch where the site is the sample site's address; it ends after both
  // clients are gone.
  harvest::SampleSite sample_site_;
  harvest::HttpClient client_;
  // Its own client, for its own limits; it lives as long as the run, so that libcurl is set up
  // once for both.
  harvest::HttpClient robots_client_;
  RecordSink& sink_;
  const volatile std::sig_atomic_t& stop_;
  std::FILE* messages_;

  Politeness politeness_;
  ProgressLine progress_;
  RobotsRules robots_;
  text::PatternMatcher matcher_;
  harvest::NumberDraw draw_;
  RowChoice choice_;
  std::int64_t pages_done_ = 0;
  RunSummary summary_;
};

}  // namespace qindrel::cli
