#pragma once

#include "harvest/http_client.h"
#include "text/ansi_text.h"

namespace qindrel::harvest {

// The page at `url` as GB18030 text, up to its first NUL. The page is read as UTF-8 whatever
// the response declares; any failure, one malformed byte included, gives the empty text.
text::AnsiText FetchPage(HttpClient& client, const text::AnsiText& url);

}  // namespace qindrel::harvest
