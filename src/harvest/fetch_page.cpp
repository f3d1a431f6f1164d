#include "harvest/fetch_page.h"

#include <utility>

namespace qindrel::harvest {

text::AnsiText FetchPage(HttpClient& client, const text::AnsiText& url) {
  return FetchPageWithReason(client, url).text;
}

PageFetch FetchPageWithReason(HttpClient& client, const text::AnsiText& url) {
  FetchResult fetched = client.Fetch(url);
  PageFetch page{{}, fetched.failure, fetched.http_status, fetched.retry_after_seconds, fetched.curl_code};
  if (page.failure == FetchFailure::kNone && page.http_status >= 400) page.failure = FetchFailure::kHttpStatus;
  // A body that starts with NUL is an empty page; any other body gives some text unless it
  // is no UTF-8.
  const bool has_text = !fetched.body.empty() && fetched.body.front() != '\0';
  // The body becomes the text's UTF-8 form, so the page is held twice, never three times.
  page.text = text::AnsiText::FromUtf8(std::move(fetched.body));
  if (has_text && page.text.empty() && page.failure == FetchFailure::kNone) page.failure = FetchFailure::kNotUtf8;
  return page;
}

}  // namespace qindrel::harvest
