#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/ansi_text.h"

namespace qindrel::text {

// The program's regular-expression object: one Create runs one pattern over one subject and
// keeps every match; the other operations hand matches out by 1-based index. Failures never
// raise: they read as empty texts and zero counts, and the next Create starts afresh.
//
// Copies share the compiled pattern, the subject and the match list. Matches are found as they
// are asked for: reading the first match of a page does not scan the rest of it.
class PatternMatcher {
 public:
  // Compiles `pattern` (after quote-token expansion when `quote_token`) and collects its matches
  // in `subject`: every non-overlapping match left to right when `global`, else the first only.
  // "." never matches a line feed; with `multiline`, ^ and $ also match at line breaks. Returns
  // false when the pattern is rejected.
  bool Create(const AnsiText& pattern, const AnsiText& subject, bool case_sensitive = false, bool multiline = true,
              bool global = true, bool quote_token = false);
  // Create on a UTF-8 subject, read where it lies: the caller keeps it alive and unchanged until
  // the next Create, and so long as this matcher's matches are read. Nothing is converted or
  // copied, so a fetched page is matched as it came.
  bool CreateOnUtf8(const AnsiText& pattern, std::string_view subject, bool case_sensitive = false,
                    bool multiline = true, bool global = true, bool quote_token = false);

  // The pattern of the last Create, quote tokens expanded; empty before the first Create.
  AnsiText GetPattern() const;
  // The subject of the last Create with its matches replaced by `replacement`, in which \0 is
  // the whole match, \1 to \9 the groups and \\ a backslash. Empty when the pattern or the
  // replacement is invalid.
  AnsiText Replace(const AnsiText& replacement) const;

  int MatchCount() const;
  // The text of match `index` (from 1); empty when out of range.
  AnsiText MatchText(int index) const;
  // The same match as the engine read it, UTF-8, a view into the subject; empty when out of range.
  std::string_view MatchUtf8(int index) const;
  // The text group `submatch_index` captured in match `match_index` (both from 1); empty when out
  // of range or when the group took no part in the match.
  AnsiText SubmatchText(int match_index, int submatch_index) const;
  // The number of capturing groups of the pattern; 0 when there is no match.
  int SubmatchCount() const;

 private:
  struct Engine;
  struct MatchList;

  std::shared_ptr<const Engine> EngineFor(const AnsiText& pattern, bool case_sensitive, bool multiline, bool global);
  // Create on the UTF-8 `subject`, which `owner` holds when it is not borrowed.
  bool Start(const AnsiText& pattern, std::string_view subject, std::shared_ptr<const std::string> owner,
             bool case_sensitive, bool multiline, bool global, bool quote_token);

  std::shared_ptr<const Engine> engine_;
  std::shared_ptr<const MatchList> matches_;
  // The engines of the last few patterns: compiling one costs more than a scan of a page, and
  // an engine learns its way through the text as it scans.
  std::vector<std::shared_ptr<const Engine>> recent_engines_;
};

}  // namespace qindrel::text
