#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "harvest/http_client.h"
#include "output_file.h"
#include "program.h"

namespace qindrel::cli {

// Why one page gave no rows.
struct PageFailure {
  harvest::FetchFailure failure = harvest::FetchFailure::kNone;
  long http_status = 0;
  int curl_code = 0;
  bool robots = false;  // robots.txt forbade it: it was never requested
  bool too_many_addresses = false;  // more than a result page can hold: read as no page at all
};

// The reason in a few Chinese words: "超时", "HTTP 状态 503", "robots.txt 不允许", ...
std::string ReasonText(const PageFailure& failure);

// What a run did, for its last line and its exit status.
struct RunSummary {
  int pages_fetched = 0;
  int pages_failed = 0;
  std::vector<std::pair<std::string, int>> failure_reasons;  // each reason with its count, first seen first
  std::int64_t rows_written = 0;
  std::int64_t rows_dropped = 0;  // duplicates left out by --unique
  bool robots_forbade = false;
  bool robots_unreadable = false;  // so nothing was fetched
  bool interrupted = false;
  std::string output_error;  // why writing failed; empty while it works
  bool reader_closed = false;  // the pipe's reader left before the run was over

  void AddFailure(const PageFailure& failure);
  // How a write of records ended, with the reason where it failed: the first failure is kept.
  // False unless everything was written.
  bool AddWrite(Written written, const std::string& error);
};

// The one line that ends every run.
std::string SummaryLine(const RunSummary& summary);

// The first that holds: interrupted, the output failed, the reader closed the pipe, robots.txt
// forbade a search, a page failed; else done.
ExitStatus StatusOf(const RunSummary& summary);

}  // namespace qindrel::cli
