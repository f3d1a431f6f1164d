/*
 * Fetches robots.txt and sorts the outcome into three cases: cancelled, unreadable with a reason,
 * or rules to apply (parsed from a 2xx body, or empty rules for a 4xx status).
 */
#include "robots_fetch.h"

#include "harvest/fetch_failure_text.h"
#include "harvest/search_url.h"

namespace qindrel::cli {

harvest::FetchLimits RobotsLimits(harvest::FetchLimits page_limits) {
  page_limits.max_redirects = 5;
  // 500 << 10 is 512000 bytes, 500 KiB; with cut_body_at_cap only that much of a longer file is
  // kept.
  page_limits.max_body_bytes = 500u << 10;
  page_limits.cut_body_at_cap = true;
  return page_limits;
}

RobotsFetch FetchRobots(harvest::HttpClient& client, std::string_view site_host, std::string_view product_token) {
  const harvest::FetchResult fetched = client.Fetch(harvest::BuildRobotsUrl(site_host));
  RobotsFetch robots;
  const long status = fetched.http_status;
  // Cancellation is checked first, so a stopped run is not reported as an unreadable robots.txt.
  if (fetched.failure == harvest::FetchFailure::kCancelled) {
    robots.cancelled = true;
  } else if (fetched.failure != harvest::FetchFailure::kNone) {
    robots.reason = harvest::FetchFailureText(fetched.failure, status, fetched.curl_code);
  } else if (status >= 200 && status <= 299) {
    robots.rules = RobotsRules(fetched.body, product_token);
  } else if (status >= 400 && status <= 499) {
    // The site has no rules for crawlers.
    robots.rules = RobotsRules();
  } else {
    // A server error, or an answer that is neither a file nor its absence.
    robots.reason = harvest::FetchFailureText(harvest::FetchFailure::kHttpStatus, status, fetched.curl_code);
  }
  return robots;
}

}  // namespace qindrel::cli
