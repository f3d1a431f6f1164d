/*
 * Turns a fetched body into list rows. The whole body is first judged convertible to GB18030 or
 * not, and then the title pattern and the address pattern run in turn on the same matcher. It
 * keeps a short title prefix and every address in match order.
 */
#include "harvest/page_rows.h"

#include <cstddef>

#include "harvest/row_limits.h"
#include "text/marker_extraction.h"
#include "text/utf8_check.h"
#include "text/whole_characters.h"

namespace qindrel::harvest {
namespace {

// All or nothing, as a conversion of the whole body would judge it.
FetchFailure Unreadable(std::string_view body) {
  switch (text::CheckUtf8ForGb18030(body)) {
    case text::Utf8Check::kConvertible: return FetchFailure::kNone;
    case text::Utf8Check::kNotUtf8: return FetchFailure::kNotUtf8;
    case text::Utf8Check::kNoGb18030: return FetchFailure::kNotGb18030;
  }
  // Reached only for a value outside the three cases, which is then treated as not UTF-8.
  return FetchFailure::kNotUtf8;
}

}  // namespace

PageRows ReadPageRows(text::PatternMatcher& matcher, std::string_view body) {
  static const text::AnsiText kTitlePattern("<title>(.*?)</title>");
  static const text::AnsiText kAddressPattern("<span class=\"addr\">(.*?)</span>");
  constexpr std::string_view kTitleOpen = "<title>";
  constexpr std::string_view kTitleClose = "</title>";
  constexpr std::string_view kAddressOpen = "<span class=\"addr\">";
  constexpr std::string_view kAddressClose = "</span>";
  constexpr std::size_t kTitlePrefixBytes = 10;

  PageRows rows;
  rows.unreadable = Unreadable(body);
  // An unreadable body is the empty text, which neither pattern matches.
  const std::string_view page = rows.unreadable == FetchFailure::kNone ? body.substr(0, body.find('\0')) : "";

  matcher.CreateOnUtf8(kTitlePattern, page);
  const std::string_view title = text::TextBetweenUtf8(matcher.MatchUtf8(1), kTitleOpen, kTitleClose);
  // The prefix is cut at whole characters, so a character that would cross the ten-byte limit is
  // left out rather than split.
  rows.title_prefix = text::LeadingWholeCharactersUtf8(title, kTitlePrefixBytes);

  matcher.CreateOnUtf8(kAddressPattern, page);
  const int count = matcher.MatchCount();
  // The flood returns a fresh PageRows, so the title prefix already read is dropped as well.
  if (count > kMaxPageAddresses) {
    PageRows flood;
    flood.too_many_addresses = true;
    return flood;
  }
  rows.addresses.reserve(static_cast<std::size_t>(count));
  // Match indices start at 1, as for the title above.
  for (int i = 1; i <= count; ++i) {
    rows.addresses.emplace_back(text::TextBetweenUtf8(matcher.MatchUtf8(i), kAddressOpen, kAddressClose));
  }
  return rows;
}

}  // namespace qindrel::harvest
