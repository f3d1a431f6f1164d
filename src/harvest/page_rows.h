#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "harvest/http_client.h"
#include "text/pattern_matcher.h"

namespace qindrel::harvest {

// What one result page gives the list: the prefix of every row and one address per row, in
// page order, all UTF-8. Each converts to GB18030 as a whole, so the list may hold either form.
struct PageRows {
  std::string title_prefix;
  std::vector<std::string> addresses;
  // More spans than a result page holds: read as a failed page, with no prefix and no address.
  bool too_many_addresses = false;
  // kNotUtf8 or kNotGb18030 when the body cannot be read as text at all: a page with nothing.
  FetchFailure unreadable = FetchFailure::kNone;
};

// Reads a fetched body as it came, with the site's title and address patterns on `matcher`:
// the first title's leading whole characters that take at most ten bytes in GB18030, and the
// text of every address span. The body is read as UTF-8 up to its first NUL; a body that does
// not convert to GB18030 as a whole gives nothing. A page of more than kMaxPageAddresses spans
// is read as a failed one: nothing but the flag. `matcher` keeps reading `body` until its next
// Create.
PageRows ReadPageRows(text::PatternMatcher& matcher, std::string_view body);

}  // namespace qindrel::harvest
