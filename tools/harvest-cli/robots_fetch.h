#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "harvest/http_client.h"
#include "robots_rules.h"

namespace qindrel::cli {

// What the site's robots.txt says for the harvester.
struct RobotsFetch {
  // Its rules: those of the file when it came (2xx), none at all for a 4xx status. Empty when
  // it could not be read (a 5xx status, no connection, a time-out, ...): then nothing may be
  // fetched.
  std::optional<RobotsRules> rules;
  std::string reason;  // why it could not be read, in a few Chinese words
  bool cancelled = false;
};

// The limits of the robots.txt fetch: those of the pages, but following at most 5 redirections
// and reading at most the first 500 KiB of the file.
harvest::FetchLimits RobotsLimits(harvest::FetchLimits page_limits);

// Asks for http://<site host>/robots.txt through `client`, made with RobotsLimits.
RobotsFetch FetchRobots(harvest::HttpClient& client, std::string_view site_host, std::string_view product_token);

}  // namespace qindrel::cli
