#include "harvest/page_rows.h"

#include <cstddef>

#include "harvest/row_limits.h"
#include "text/marker_extraction.h"
#include "text/whole_characters.h"

namespace qindrel::harvest {

using text::AnsiText;

PageRows ReadPageRows(text::PatternMatcher& matcher, const AnsiText& page_text) {
  static const AnsiText kTitlePattern("<title>(.*?)</title>");
  static const AnsiText kTitleOpen("<title>");
  static const AnsiText kTitleClose("</title>");
  static const AnsiText kAddressPattern("<span class=\"addr\">(.*?)</span>");
  static const AnsiText kAddressOpen("<span class=\"addr\">");
  static const AnsiText kAddressClose("</span>");
  constexpr std::size_t kTitlePrefixBytes = 10;

  PageRows rows;
  matcher.Create(kTitlePattern, page_text);
  const AnsiText title = text::TextBetween(matcher.MatchText(1), kTitleOpen, kTitleClose);
  rows.title_prefix = text::LeadingWholeCharacters(title, kTitlePrefixBytes);

  matcher.Create(kAddressPattern, page_text);
  const int count = matcher.MatchCount();
  if (count > kMaxPageAddresses) {
    PageRows flood;
    flood.too_many_addresses = true;
    return flood;
  }
  rows.addresses.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    rows.addresses.push_back(text::TextBetween(matcher.MatchText(i), kAddressOpen, kAddressClose));
  }
  return rows;
}

}  // namespace qindrel::harvest
