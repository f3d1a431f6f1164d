/*
 * Drives one harvest step per button. Generate restarts at page 1 with a fresh region and category
 * draw, and NextPage advances the page number. Both then disable input through BeginPage and fetch
 * through HarvestPage. HarvestPage builds the search URL from the shared HarvestState, fetches it
 * inside the window's WaitForFetch, reads the addresses from the body and appends one numbered row
 * for each. A NextPage reuses the region and category that the last Generate drew.
 */
#include "harvest/harvest_run.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

#include "harvest/fetch_page.h"
#include "harvest/page_rows.h"
#include "harvest/row_limits.h"
#include "harvest/search_url.h"

namespace qindrel::harvest {
namespace {

using text::AnsiText;

const AnsiText& BusyText() {
  static const AnsiText text = AnsiText::FromUtf8("正在生成地址，请稍等。");
  return text;
}

AnsiText Decimal(std::int64_t value) { return AnsiText(std::to_string(value)); }

AnsiText ResultText(int row_count) {
  static const AnsiText before = AnsiText::FromUtf8("现在已经生成了");
  static const AnsiText after = AnsiText::FromUtf8("条地址！");
  return before + Decimal(row_count) + after;
}

// If the text does not parse, from_chars leaves value at 0, so the next page is "1"; "3" gives
// "4".
AnsiText NextPageNumber(const AnsiText& page_number) {
  std::int64_t value = 0;
  std::from_chars(page_number.view().data(), page_number.view().data() + page_number.size(), value);
  return Decimal(value + 1);
}

}  // namespace

HarvestRun::HarvestRun(HarvestWindow& window, HarvestState& state, text::PatternMatcher& matcher, NumberDraw& draw,
                       HttpClient& http, FetchReport report, std::string site_host)
    : window_(window),
      state_(state),
      matcher_(matcher),
      draw_(draw),
      http_(http),
      report_(std::move(report)),
      site_host_(std::move(site_host)) {}

void HarvestRun::Generate() {
  window_.SetControlEnabled(Control::kNextPageButton, true);
  state_.page_number = AnsiText("1");
  const CityEntry* city = ResolveCity(window_.CitySelection());
  // With no city, the run stops after the page number has been reset and Next page has been
  // enabled.
  if (city == nullptr) return;
  BeginPage();
  // Both draws write into state_, where HarvestPage reads them for the URL.
  DrawRegion(draw_, *city, state_);
  DrawCategory(draw_, state_);
  HarvestPage(*city);
}

void HarvestRun::NextPage() {
  state_.page_number = NextPageNumber(state_.page_number);
  const CityEntry* city = ResolveCity(window_.CitySelection());
  if (city == nullptr) return;
  BeginPage();
  HarvestPage(*city);
}

void HarvestRun::BeginPage() {
  window_.SetStatusText(BusyText());
  window_.SetControlEnabled(Control::kCityList, false);
  window_.SetControlEnabled(Control::kGenerateButton, false);
}

void HarvestRun::HarvestPage(const CityEntry& city) {
  const AnsiText url = BuildSearchUrl(site_host_, city, state_.category_code, state_.region_code, state_.page_number);
  PageFetch page;
  // The fetch touches only locals and http_; state_ is written only after the wait returns.
  window_.WaitForFetch([&] { page = FetchPageWithReason(http_, url); });
  state_.page_text = std::move(page.text);

  PageRows rows = ReadPageRows(matcher_, state_.page_text);
  // A transport failure takes precedence; only a fetch that succeeded takes the reading's failure.
  if (page.failure == FetchFailure::kNone) page.failure = rows.unreadable;
  if (report_ && page.failure != FetchFailure::kNone) report_(url, page);
  state_.title_prefix = AnsiText::FromUtf8(rows.title_prefix);
  // A page that would overflow the list is dropped whole, not cut. For example, with a limit of
  // 100 and 95 rows shown, a page of 6 adds none.
  if (rows.addresses.size() > static_cast<std::size_t>(kMaxListRows - window_.RowCount())) rows.addresses.clear();
  for (const std::string& address : rows.addresses) {
    // The serial is never reset here, so numbering runs on across pages and Generates.
    ++state_.row_serial;
    state_.row_text = state_.title_prefix + AnsiText::FromUtf8(address);
    const int row = window_.AppendRow();
    window_.SetCellText(row, 0, Decimal(state_.row_serial));
    window_.SetCellText(row, 1, state_.row_text);
  }
  // This shows the window's total row count, not the rows this page added.
  window_.SetStatusText(ResultText(window_.RowCount()));
}

}  // namespace qindrel::harvest
