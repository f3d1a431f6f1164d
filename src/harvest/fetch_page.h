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
  FetchFailure failure = FetchFailure::kNone;  // kNotUtf8 where the body is no UTF-8
  long http_status = 0;
  long retry_after_seconds = 0;
  int curl_code = 0;
};

// FetchPage with the reason of a failure. The HTTP status is reported, not judged.
PageFetch FetchPageWithReason(HttpClient& client, const text::AnsiText& url);

}  // namespace qindrel::harvest
