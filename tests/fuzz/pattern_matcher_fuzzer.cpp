#include <fuzzer/FuzzedDataProvider.h>

#include <re2/re2.h>

#include <cstddef>
#include <cstdint>

#include "invariant.h"
#include "text/charset.h"
#include "text/pattern_matcher.h"

using qindrel::text::AnsiText;
using qindrel::text::ConvertCharset;
using qindrel::text::PatternMatcher;

namespace {

bool IsGb18030(const AnsiText& text) {
  return text.empty() || !ConvertCharset(text.view(), "GB18030", "UTF-8").empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool case_sensitive = input.ConsumeBool();
  const bool multiline = input.ConsumeBool();
  const bool global = input.ConsumeBool();
  const bool quote_token = input.ConsumeBool();
  const AnsiText pattern(input.ConsumeRandomLengthString(48));
  const AnsiText replacement(input.ConsumeRandomLengthString(16));
  // Raw bytes made into a valid GB18030 subject, as a fetched page always is.
  const AnsiText subject = AnsiText::FromUtf8(
      qindrel::text::Gb18030ToUtf8Lossy(input.ConsumeRemainingBytesAsString()));
  Require(IsGb18030(subject), "the subject is valid GB18030");

  PatternMatcher matcher;
  const bool created = matcher.Create(pattern, subject, case_sensitive, multiline, global, quote_token);
  const int count = matcher.MatchCount();
  Require(created || count == 0, "a rejected pattern has no matches");
  // Case folding is written into the pattern; that must not change which patterns are accepted.
  RE2::Options options;
  options.set_log_errors(false);
  options.set_case_sensitive(case_sensitive);
  Require(created == RE2(qindrel::text::Gb18030ToUtf8Lossy(matcher.GetPattern().view()), options).ok(),
          "the pattern is accepted exactly when the engine accepts it as written");
  Require(global || count <= 1, "without global there is at most one match");
  Require(matcher.MatchText(0).empty() && matcher.MatchText(count + 1).empty(), "out of range reads empty");

  const int groups = matcher.SubmatchCount();
  for (int i = 1; i <= count; ++i) {
    Require(IsGb18030(matcher.MatchText(i)), "every match is valid GB18030");
    for (int g = 1; g <= groups; ++g) Require(IsGb18030(matcher.SubmatchText(i, g)), "every group is valid GB18030");
  }
  Require(IsGb18030(matcher.Replace(replacement)), "a replaced subject is valid GB18030");

  // The subject made from UTF-8 is read in that form; the same bytes without it are converted.
  // Either way the matches are the same, and reading them in another order changes none.
  PatternMatcher converted;
  converted.Create(pattern, AnsiText(subject.view()), case_sensitive, multiline, global, quote_token);
  Require(converted.MatchText(count) == matcher.MatchText(count), "the last match is the same either way");
  Require(converted.MatchCount() == count, "as many matches either way");
  for (int i = 1; i <= count; ++i) Require(converted.MatchText(i) == matcher.MatchText(i), "the same matches");

  const PatternMatcher copy = matcher;
  Require(copy.MatchCount() == count && copy.MatchText(count) == matcher.MatchText(count), "a copy sees the matches");
  return 0;
}
