#pragma once

#include "harvest/http_client.h"
#include "text/ansi_text.h"

namespace qindrel::harvest {

// The page at `url` as GB18030 text, up to its first NUL. The page is read as UTF-8 whatever
// the response declares; any failure, one malformed byte included, gives the empty text.
text::AnsiText FetchPage(HttpClient& client, const text::AnsiText& url);

// A page fetched as FetchPage fetches it, with the reason when it failed.
struct PageFetch {
  text::AnsiText text;  // exactly what FetchPage gives
  // kNotUtf8 where the body is no UTF-8, kHttpStatus for a status of 400 or more (whose body
  // is still the text, as the window reads it).
  FetchFailure failure = FetchFailure::kNone;
  long http_status = 0;
  long retry_after_seconds = 0;
  int curl_code = 0;
};

// FetchPage with the reason of a failure.
PageFetch FetchPageWithReason(HttpClient& client, const text::AnsiText& url);

}  // namespace qindrel::harvest
