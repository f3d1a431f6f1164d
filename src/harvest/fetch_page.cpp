/*
 * Wraps HttpClient::Fetch for page reading: the body and codes move into a PageFetch, and
 * FetchPage keeps only its text.
 */
#include "harvest/fetch_page.h"

#include <utility>

namespace qindrel::harvest {

std::string FetchPage(HttpClient& client, const text::AnsiText& url) {
  return std::move(FetchPageWithReason(client, url).text);
}

PageFetch FetchPageWithReason(HttpClient& client, const text::AnsiText& url) {
  FetchResult fetched = client.Fetch(url);
  PageFetch page{std::move(fetched.body), fetched.failure, fetched.http_status, fetched.retry_after_seconds,
                 fetched.curl_code};
  // The client never reports kHttpStatus, so it is set here; an earlier transport failure is kept
  // over the status.
  if (page.failure == FetchFailure::kNone && page.http_status >= 400) page.failure = FetchFailure::kHttpStatus;
  return page;
}

}  // namespace qindrel::harvest
