#pragma once

#include <string>

#include "harvest/http_client.h"
#include "text/ansi_text.h"

namespace qindrel::harvest {

// The body of the page at `url` as it came, whatever the response declares or its status; the
// empty text on any failure of the fetch. ReadPageRows reads it as UTF-8.
std::string FetchPage(HttpClient& client, const text::AnsiText& url);

// A page fetched as FetchPage fetches it, with the reason when it failed.
struct PageFetch {
  std::string text;  // exactly what FetchPage gives
  // kHttpStatus for a status of 400 or more (whose body is still the text, as the window reads
  // it); the encoding is judged where the page is read.
  FetchFailure failure = FetchFailure::kNone;
  long http_status = 0;
  long retry_after_seconds = 0;
  int curl_code = 0;
};

// FetchPage with the reason of a failure.
PageFetch FetchPageWithReason(HttpClient& client, const text::AnsiText& url);

}  // namespace qindrel::harvest
