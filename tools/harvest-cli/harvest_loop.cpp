#include "harvest_loop.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

#include "harvest/harvest_state.h"
#include "harvest/search_url.h"
#include "program.h"
#include "robots_fetch.h"
#include "terminal_text.h"

namespace qindrel::cli {
namespace {

using harvest::FetchFailure;
using text::AnsiText;

// A 429 or 503 page is asked for again this often at most.
constexpr int kRetries = 2;
// A Retry-After longer than this is not waited for: the page fails instead.
constexpr long kLongestRetryAfterSeconds = 120;

// The draws' clock: the tick count, as in the window, or a generator fixed by the seed, so the
// same seed draws the same regions and categories on every run and every machine.
harvest::NumberDraw::Clock DrawClock(const std::optional<std::uint64_t>& seed) {
  if (!seed) return harvest::TickCount;
  return [engine = std::mt19937_64(*seed)]() mutable { return static_cast<std::uint32_t>(engine() >> 32); };
}

bool IsBusy(const harvest::PageFetch& page) {
  return page.failure == FetchFailure::kHttpStatus && (page.http_status == 429 || page.http_status == 503);
}

// The path and query of a URL made by BuildSearchUrl, for robots.txt.
std::string_view PathOf(std::string_view url) {
  const std::size_t host = url.find("://");
  const std::size_t path = url.find('/', host == std::string_view::npos ? 0 : host + 3);
  return path == std::string_view::npos ? std::string_view("/") : url.substr(path);
}

}  // namespace

HarvestLoop::HarvestLoop(const Options& options, const harvest::FetchLimits& limits, RecordSink& sink,
                         const volatile std::sig_atomic_t& stop, std::FILE* messages)
    : options_(options),
      client_(limits),
      robots_client_(RobotsLimits(limits)),
      sink_(sink),
      stop_(stop),
      messages_(messages),
      politeness_(options.delay_seconds, stop),
      progress_(messages, !options.quiet && isatty(fileno(messages)) == 1,
                static_cast<std::int64_t>(options.pages) * options.searches),
      draw_(DrawClock(options.seed)),
      choice_(options.unique, options.count) {
  harvest::UseSampleSiteFor(options.site_host, client_, sample_site_);
  harvest::UseSampleSiteFor(options.site_host, robots_client_, sample_site_);
}

RunSummary HarvestLoop::Run() {
  const bool go_on = options_.ignore_robots || ReadRobots();
  for (int search = 1; go_on && search <= options_.searches && stop_ == 0; ++search) {
    // As 生成: region first, then category, each drawn unless given.
    harvest::HarvestState draws;
    if (options_.region_code) {
      draws.region_code = *options_.region_code;
    } else {
      harvest::DrawRegion(draw_, *options_.city, draws);
    }
    if (options_.category_code) {
      draws.category_code = *options_.category_code;
    } else {
      harvest::DrawCategory(draw_, draws);
    }
    After after = After::kNextPage;
    int page = 1;
    for (; page <= options_.pages && after == After::kNextPage; ++page) after = HarvestPage(search, page, draws);
    progress_.Unplan(options_.pages - page + 1);
    if (after == After::kRunOver) break;
  }
  summary_.interrupted = stop_ != 0;
  progress_.Clear();
  return summary_;
}

bool HarvestLoop::ReadRobots() {
  if (!politeness_.BeforeRequest()) return false;
  RobotsFetch robots = FetchRobots(robots_client_, options_.site_host, ProductToken(options_.user_agent));
  if (robots.cancelled) return false;
  if (!robots.rules) {
    // A site that cannot say what it allows allows nothing.
    summary_.robots_unreadable = true;
    summary_.robots_forbade = true;
    std::fputs(Message("无法读取 robots.txt（" + robots.reason + "）：" + harvest::BuildRobotsUrl(options_.site_host).ToUtf8() +
                       "；按不允许处理，不取任何页面")
                   .c_str(),
               messages_);
    std::fflush(messages_);
    return false;
  }
  robots_ = std::move(*robots.rules);
  politeness_.RaiseDelayTo(robots_.CrawlDelaySeconds());
  return true;
}

HarvestLoop::After HarvestLoop::HarvestPage(int search, int page, const harvest::HarvestState& draws) {
  if (choice_.Full()) return After::kRunOver;
  const AnsiText url = harvest::BuildSearchUrl(options_.site_host, *options_.city, draws.category_code,
                                               draws.region_code, AnsiText(std::to_string(page)));
  if (!robots_.Allows(PathOf(url.view()))) {
    // Never asked for; without it there is no telling whether a next page exists.
    ReportFailure(search, page, url, {.robots = true});
    return After::kSearchOver;
  }
  if (!politeness_.BeforeRequest()) return After::kRunOver;
  harvest::PageFetch fetched = FetchWithRetries(url);
  if (fetched.failure == FetchFailure::kCancelled || stop_ != 0) return After::kRunOver;
  ++pages_done_;
  if (fetched.failure != FetchFailure::kNone) {
    ReportFailure(search, page, url,
                  {.failure = fetched.failure, .http_status = fetched.http_status, .curl_code = fetched.curl_code});
    progress_.Show(pages_done_, summary_.rows_written);
    return After::kSearchOver;
  }
  const harvest::PageRows rows = harvest::ReadPageRows(matcher_, fetched.text);
  // A body that is no text, or a flood of spans, reads as no rows at all, as in the window.
  if (rows.unreadable != FetchFailure::kNone || rows.too_many_addresses) {
    ReportFailure(search, page, url, {.failure = rows.unreadable, .too_many_addresses = rows.too_many_addresses});
    progress_.Show(pages_done_, summary_.rows_written);
    return After::kSearchOver;
  }
  ++summary_.pages_fetched;
  const bool written = WriteRecords(ChooseRecords(rows, page, draws));
  progress_.Show(pages_done_, summary_.rows_written);
  if (!written || choice_.Full()) return After::kRunOver;
  // As in the window, a page without addresses is the end of the results.
  return rows.addresses.empty() ? After::kSearchOver : After::kNextPage;
}

harvest::PageFetch HarvestLoop::FetchWithRetries(const AnsiText& url) {
  harvest::PageFetch fetched = harvest::FetchPageWithReason(client_, url);
  for (int retry = 1; retry <= kRetries && IsBusy(fetched); ++retry) {
    if (fetched.retry_after_seconds > kLongestRetryAfterSeconds) break;
    // Without a Retry-After, a second, then two, unless the pause between requests is longer.
    const double wait = fetched.retry_after_seconds > 0 ? static_cast<double>(fetched.retry_after_seconds) : retry;
    if (!politeness_.WaitAtLeast(wait)) {
      fetched.failure = FetchFailure::kCancelled;
      break;
    }
    fetched = harvest::FetchPageWithReason(client_, url);
  }
  return fetched;
}

std::vector<Record> HarvestLoop::ChooseRecords(const harvest::PageRows& rows, int page,
                                               const harvest::HarvestState& draws) {
  std::vector<Record> records;
  Record record;
  record.title_prefix = rows.title_prefix;
  record.city = options_.city->display_name.ToUtf8();
  record.region = draws.region_code.ToUtf8();
  record.category = draws.category_code.ToUtf8();
  record.page = page;
  for (const std::string& address : rows.addresses) {
    // Exactly the window's column 1: the prefix and the address joined, then shown.
    record.row_text = rows.title_prefix + address;
    if (!choice_.Take(record.row_text)) {
      if (choice_.Full()) break;
      continue;
    }
    record.address = address;
    record.serial = summary_.rows_written + static_cast<std::int64_t>(records.size()) + 1;
    records.push_back(record);
  }
  summary_.rows_dropped = choice_.Repeats();
  return records;
}

bool HarvestLoop::WriteRecords(std::span<const Record> records) {
  std::string error;
  if (!summary_.AddWrite(sink_.Write(records, error), error)) return false;
  summary_.rows_written += static_cast<std::int64_t>(records.size());
  return true;
}

void HarvestLoop::ReportFailure(int search, int page, const AnsiText& url, const PageFailure& failure) {
  summary_.AddFailure(failure);
  progress_.Clear();
  std::fputs(Message("第 " + std::to_string(search) + " 次搜索第 " + std::to_string(page) + " 页失败（" +
                     ReasonText(failure) + "）：" + url.ToUtf8())
                 .c_str(),
             messages_);
  std::fflush(messages_);
}

std::string HarvestLoop::Message(const std::string& text) {
  return std::string(kProgramName) + "：" + TerminalSafe(text) + "\n";
}

}  // namespace qindrel::cli
