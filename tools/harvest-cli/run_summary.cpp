/*
 * Builds the end-of-run report: AddFailure and AddWrite gather page failures and write outcomes
 * into a RunSummary. SummaryLine renders it as one Chinese line, and StatusOf picks the exit
 * status from it.
 */
#include "run_summary.h"

#include <algorithm>

#include "harvest/fetch_failure_text.h"
#include "harvest/row_limits.h"

namespace qindrel::cli {

std::string ReasonText(const PageFailure& failure) {
  if (failure.robots) return "robots.txt 不允许";
  if (failure.too_many_addresses) return "地址多于 " + std::to_string(harvest::kMaxPageAddresses) + " 个";
  return harvest::FetchFailureText(failure.failure, failure.http_status, failure.curl_code);
}

void RunSummary::AddFailure(const PageFailure& failure) {
  ++pages_failed;
  robots_forbade = robots_forbade || failure.robots;
  const std::string reason = ReasonText(failure);
  // Equal reason texts share one counted entry, kept in the order they first appeared; two pages
  // failing with the same HTTP status make one entry with count 2.
  const auto known = std::ranges::find(failure_reasons, reason, &std::pair<std::string, int>::first);
  if (known != failure_reasons.end()) {
    ++known->second;
  } else {
    failure_reasons.emplace_back(reason, 1);
  }
}

std::string SummaryLine(const RunSummary& summary) {
  std::string line = summary.interrupted ? "已中断；" : "";
  if (summary.robots_unreadable) line += "robots.txt 无法读取；";
  line += "取到 " + std::to_string(summary.pages_fetched) + " 页，失败 " + std::to_string(summary.pages_failed) + " 页";
  if (!summary.failure_reasons.empty()) {
    line += "（";
    for (std::size_t i = 0; i < summary.failure_reasons.size(); ++i) {
      if (i > 0) line += "，";
      line += summary.failure_reasons[i].first + " " + std::to_string(summary.failure_reasons[i].second) + " 页";
    }
    line += "）";
  }
  line += "，写出 " + std::to_string(summary.rows_written) + " 行，重复丢弃 " + std::to_string(summary.rows_dropped) + " 行";
  if (!summary.output_error.empty()) line += "；" + summary.output_error;
  if (summary.reader_closed) line += "；读取方已关闭输出";
  return line;
}

// True only for kAll; every other outcome leaves a mark in the summary that StatusOf reads.
bool RunSummary::AddWrite(Written written, const std::string& error) {
  switch (written) {
    case Written::kAll: return true;
    case Written::kFailed:
      // Only the first write error text is kept; later ones do not replace it.
      if (output_error.empty()) output_error = error;
      break;
    case Written::kReaderClosed: reader_closed = true; break;
    case Written::kStopped: interrupted = true; break;
  }
  return false;
}

ExitStatus StatusOf(const RunSummary& summary) {
  // The first matching case wins, in this order, so a run stopped by Ctrl-C after a failed page
  // exits 130, not 1.
  if (summary.interrupted) return ExitStatus::kInterrupted;
  if (!summary.output_error.empty()) return ExitStatus::kOutput;
  if (summary.reader_closed) return ExitStatus::kReaderClosed;
  if (summary.robots_forbade) return ExitStatus::kRobots;
  if (summary.pages_failed > 0) return ExitStatus::kPagesFailed;
  return ExitStatus::kDone;
}

}  // namespace qindrel::cli
