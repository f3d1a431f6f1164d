#include "harvest_loop.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

#include "harvest/harvest_state.h"
#include "harvest/search_url.h"
#include "terminal_text.h"

namespace qindrel::cli {
namespace {

using harvest::FetchFailure;
using text::AnsiText;

constexpr char kProgram[] = "qindrel-harvest";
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

HarvestLoop::HarvestLoop(const Options& options, harvest::HttpClient& client, OutputFile& output,
                         const volatile std::sig_atomic_t& stop, std::FILE* messages)
    : options_(options),
      client_(client),
      output_(output),
      stop_(stop),
      messages_(messages),
      writer_(options.format, options.encoding),
      politeness_(options.delay_seconds, stop),
      progress_(messages, !options.quiet && isatty(fileno(messages)) == 1,
                static_cast<std::int64_t>(options.pages) * options.searches),
      draw_(DrawClock(options.seed)) {}

RunSummary HarvestLoop::Run() {
  if (!options_.ignore_robots) ReadRobots();
  for (int search = 1; search <= options_.searches && stop_ == 0; ++search) {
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

void HarvestLoop::ReadRobots() {
  if (!politeness_.BeforeRequest()) return;
  const harvest::FetchResult robots =
      client_.Fetch(AnsiText("http://") + AnsiText(options_.site_host) + AnsiText("/robots.txt"));
  // Only a robots.txt that is there binds: a 404, an error page or no answer allows everything.
  if (robots.failure != FetchFailure::kNone || robots.http_status < 200 || robots.http_status > 299) return;
  robots_ = RobotsRules(robots.body, harvest::HttpUserAgent());
  politeness_.RaiseDelayTo(robots_.CrawlDelaySeconds());
}

HarvestLoop::After HarvestLoop::HarvestPage(int search, int page, const harvest::HarvestState& draws) {
  if (options_.count && summary_.rows_written >= *options_.count) return After::kRunOver;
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
  const bool more = WriteRows(rows, page, draws);
  progress_.Show(pages_done_, summary_.rows_written);
  if (!more) return After::kRunOver;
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

bool HarvestLoop::WriteRows(const harvest::PageRows& rows, int page, const harvest::HarvestState& draws) {
  std::string records;
  Record record;
  record.title_prefix = rows.title_prefix;
  record.city = options_.city->display_name.ToUtf8();
  record.region = draws.region_code.ToUtf8();
  record.category = draws.category_code.ToUtf8();
  record.page = page;
  std::int64_t written = 0;
  bool count_reached = false;
  for (const std::string& address : rows.addresses) {
    // Exactly the window's column 1: the prefix and the address joined, then shown.
    record.row_text = rows.title_prefix + address;
    if (options_.unique && !unique_rows_.Admit(record.row_text)) {
      ++summary_.rows_dropped;
      continue;
    }
    record.address = address;
    record.serial = serial_ + written + 1;
    writer_.Append(record, records);
    ++written;
    if (options_.count && summary_.rows_written + written >= *options_.count) {
      count_reached = true;
      break;
    }
  }
  if (records.empty()) return !count_reached;
  // On a terminal the page's text is shown, never obeyed.
  if (output_.IsTerminal()) records = TerminalSafe(records, TerminalLines::kRecords);
  const std::optional<std::string> bytes = writer_.Encode(std::move(records));
  std::string error;
  if (!bytes) {
    error = "无法把记录转换为输出编码";
  } else if (output_.Write(*bytes, error)) {
    serial_ += written;
    summary_.rows_written += written;
    return !count_reached;
  }
  summary_.output_error = error;
  return false;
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
  return std::string(kProgram) + "：" + TerminalSafe(text) + "\n";
}

}  // namespace qindrel::cli
