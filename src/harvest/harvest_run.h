#pragma once

#include <functional>
#include <string>

#include "harvest/city_table.h"
#include "harvest/fetch_page.h"
#include "harvest/harvest_state.h"
#include "harvest/harvest_window.h"
#include "harvest/http_client.h"
#include "harvest/number_draw.h"
#include "harvest/search_url.h"
#include "text/pattern_matcher.h"

namespace qindrel::harvest {

// Generate and Next page: fetch one result page of the drawn search and add a numbered row
// per address on it. Every failure shows only as fewer rows; the window ends paging either way.
class HarvestRun {
 public:
  // Told of every page that could not be fetched whole or read as text, or came with an error
  // status, with the address asked for; the rows show a failure only as fewer rows.
  using FetchReport = std::function<void(const text::AnsiText& url, const PageFetch& fetch)>;

  // Searches go to `site_host`, by default the built-in one.
  HarvestRun(HarvestWindow& window, HarvestState& state, text::PatternMatcher& matcher, NumberDraw& draw,
             HttpClient& http, FetchReport report = {}, std::string site_host = std::string(DefaultSiteHost()));

  // Starts a new search of the selected city at page 1 with a freshly drawn region and category.
  void Generate();
  // Fetches the following page of the last Generate's search.
  void NextPage();

 private:
  void BeginPage();
  void HarvestPage(const CityEntry& city);

  HarvestWindow& window_;
  HarvestState& state_;
  text::PatternMatcher& matcher_;
  NumberDraw& draw_;
  HttpClient& http_;
  FetchReport report_;
  std::string site_host_;
};

}  // namespace qindrel::harvest
