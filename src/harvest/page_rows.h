#pragma once

#include <vector>

#include "text/ansi_text.h"
#include "text/pattern_matcher.h"

namespace qindrel::harvest {

// What one result page gives the list: the prefix of every row and one address per row, in
// page order.
struct PageRows {
  text::AnsiText title_prefix;
  std::vector<text::AnsiText> addresses;
  // More spans than a result page holds: read as a failed page, with no prefix and no address.
  bool too_many_addresses = false;
};

// Reads a page with the site's title and address patterns on `matcher`: the first title's
// leading whole characters, at most ten bytes, and the text of every address span. A page of
// more than kMaxPageAddresses spans is read as a failed one: nothing but the flag.
PageRows ReadPageRows(text::PatternMatcher& matcher, const text::AnsiText& page_text);

}  // namespace qindrel::harvest
