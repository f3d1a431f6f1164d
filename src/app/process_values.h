#pragma once

#include <optional>
#include <string>
#include <vector>

#include "harvest/harvest_state.h"
#include "harvest/http_client.h"
#include "harvest/http_library.h"
#include "harvest/number_draw.h"
#include "harvest/sample_site.h"
#include "harvest/search_url.h"
#include "skin/skin_library.h"
#include "text/pattern_matcher.h"

namespace qindrel::app {

// Everything the window's handlers share for the life of the process. Created before the
// window exists and released once, after the message loop has ended.
struct ProcessValues {
  // libcurl's set-up, made before the first fetch thread starts (not at start, which it would
  // slow); first here, so that it ends after the client.
  std::optional<harvest::HttpLibrary> http_library;
  harvest::HarvestState harvest;
  text::PatternMatcher matcher;
  harvest::NumberDraw draw;
  harvest::HttpClient http;
  // Where the searches go: the built-in host unless the program was started with another.
  std::string site_host{harvest::DefaultSiteHost()};
  // The sample site this process started for its fetches, if any; it ends with these values.
  harvest::SampleSite sample_site;
  // The rows selected at the last double-click on the result list.
  std::vector<int> last_selection;
  // The skin engine, loaded by the first skin applied and unloaded with the other values, once
  // the window it dressed is gone.
  skin::SkinLibrary skin_library;
};

}  // namespace qindrel::app
