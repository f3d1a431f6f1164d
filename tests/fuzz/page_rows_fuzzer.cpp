// The page path on UTF-8 against the path it replaced, on the same bodies: the whole body
// converted to GB18030, then the title and address patterns, the marker cut and the title
// prefix on the GB18030 text. Every row must come out byte for byte the same, and both must
// fail on the same bodies.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "harvest/page_rows.h"
#include "harvest/row_limits.h"
#include "invariant.h"
#include "text/ansi_text.h"
#include "text/gb18030_encoder.h"
#include "text/marker_extraction.h"
#include "text/pattern_matcher.h"
#include "text/whole_characters.h"

using qindrel::harvest::FetchFailure;
using qindrel::harvest::PageRows;
using qindrel::text::AnsiText;
using qindrel::text::PatternMatcher;

namespace {

struct OraclePage {
  AnsiText title_prefix;
  std::vector<AnsiText> addresses;
  bool too_many_addresses = false;
};

// The body made the page text as a whole (the empty text when it does not convert), then read
// with the text operations on GB18030.
OraclePage ReadConverted(PatternMatcher& matcher, const std::string& body) {
  const AnsiText page = AnsiText::FromUtf8(body);
  OraclePage rows;
  matcher.Create(AnsiText("<title>(.*?)</title>"), page);
  const AnsiText title = qindrel::text::TextBetween(matcher.MatchText(1), AnsiText("<title>"), AnsiText("</title>"));
  rows.title_prefix = qindrel::text::LeadingWholeCharacters(title, 10);
  matcher.Create(AnsiText("<span class=\"addr\">(.*?)</span>"), page);
  const int count = matcher.MatchCount();
  if (count > qindrel::harvest::kMaxPageAddresses) return {{}, {}, true};
  for (int i = 1; i <= count; ++i) {
    rows.addresses.push_back(
        qindrel::text::TextBetween(matcher.MatchText(i), AnsiText("<span class=\"addr\">"), AnsiText("</span>")));
  }
  return rows;
}

// A row of the UTF-8 path as the list stores it.
std::string Gb18030(const std::string& utf8) {
  const std::optional<std::string> converted = qindrel::text::EncodeGb18030(utf8);
  Require(converted.has_value(), "every row converts to GB18030");
  return *converted;
}

// Most bodies are the input as it is; some repeat a piece of it around ten thousand times, so
// that the limit of spans is crossed from both sides.
std::string Body(FuzzedDataProvider& input) {
  if (input.ConsumeIntegralInRange<int>(0, 31) != 0) return input.ConsumeRemainingBytesAsString();
  const int repeats = input.ConsumeIntegralInRange<int>(qindrel::harvest::kMaxPageAddresses - 2,
                                                        qindrel::harvest::kMaxPageAddresses + 2);
  const std::string head = input.ConsumeRandomLengthString(64);
  const std::string piece = input.ConsumeRandomLengthString(48);
  std::string body = head;
  body.reserve(head.size() + piece.size() * static_cast<std::size_t>(repeats) + input.remaining_bytes());
  for (int i = 0; i < repeats; ++i) body += piece;
  return body + input.ConsumeRemainingBytesAsString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string body = Body(input);

  // One matcher for each path over the whole run, as the program keeps one: the compiled
  // patterns carry over from page to page.
  static PatternMatcher utf8_matcher;
  static PatternMatcher gb18030_matcher;
  const PageRows rows = qindrel::harvest::ReadPageRows(utf8_matcher, body);
  const OraclePage expected = ReadConverted(gb18030_matcher, body);

  const bool converts = qindrel::text::EncodeGb18030(body).has_value();
  Require((rows.unreadable == FetchFailure::kNone) == converts, "a body fails exactly where its conversion fails");
  Require(rows.too_many_addresses == expected.too_many_addresses, "the same flood of spans");
  Require(Gb18030(rows.title_prefix) == expected.title_prefix.bytes(), "the same title prefix");
  // The serials number the rows in order, so equal rows in equal numbers give equal serials.
  Require(rows.addresses.size() == expected.addresses.size(), "as many rows");
  for (std::size_t i = 0; i < rows.addresses.size(); ++i) {
    Require(Gb18030(rows.addresses[i]) == expected.addresses[i].bytes(), "the same address");
  }
  return 0;
}
