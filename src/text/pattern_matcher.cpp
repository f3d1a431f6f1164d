#include "text/pattern_matcher.h"

#include <re2/re2.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "text/ascii_case_pattern.h"
#include "text/charset.h"
#include "text/marker_extraction.h"
#include "text/utf8.h"

namespace qindrel::text {
namespace {

// Case is folded by the pattern itself, ASCII letters only: the engine always compares exactly.
RE2::Options EngineOptions() {
  RE2::Options options;
  options.set_log_errors(false);  // a rejected pattern is an ordinary outcome here
  return options;
}

// RE2 always treats ^ and $ as text anchors unless the pattern turns multi-line mode on itself.
std::string EnginePattern(const AnsiText& pattern, bool case_sensitive, bool multiline) {
  return (multiline ? "(?m)" : "") + FoldAsciiCaseOnly(Gb18030ToUtf8Lossy(pattern.view()), !case_sensitive);
}


}  // namespace

struct PatternMatcher::Engine {
  Engine(AnsiText pattern_text, bool case_sensitive_search, bool multiline_search, bool global_search)
      : pattern(std::move(pattern_text)),
        case_sensitive(case_sensitive_search),
        multiline(multiline_search),
        global(global_search),
        re(EnginePattern(pattern, case_sensitive, multiline), EngineOptions()) {}

  AnsiText pattern;
  bool case_sensitive;
  bool multiline;
  bool global;
  RE2 re;
};

// The matches of one engine in one UTF-8 subject, found as they are asked for. Per match the
// span of the whole match followed by one span per group.
struct PatternMatcher::MatchList {
  struct Span {
    size_t begin = 0;
    size_t size = 0;
  };

  MatchList(std::shared_ptr<const Engine> engine_used, std::string_view subject_utf8,
            std::shared_ptr<const std::string> subject_owner)
      : engine(std::move(engine_used)),
        owner(std::move(subject_owner)),
        text(subject_utf8),
        spans_per_match(static_cast<size_t>(engine->re.NumberOfCapturingGroups()) + 1) {}

  int Count() const {
    while (FindNext()) continue;
    return Found();
  }
  // Whether match `match` (from 0) exists.
  bool Has(int match) const {
    while (Found() <= match && FindNext()) continue;
    return Found() > match;
  }
  std::string_view Utf8(int match, int group) const {
    const Span& span = spans[static_cast<size_t>(match) * spans_per_match + static_cast<size_t>(group)];
    return text.substr(span.begin, span.size);
  }
  AnsiText Text(int match, int group) const { return AnsiText(Utf8ToGb18030Lossy(Utf8(match, group))); }

  std::shared_ptr<const Engine> engine;
  // The subject as the engine reads it: converted and held here, or borrowed from the caller.
  std::shared_ptr<const std::string> owner;
  std::string_view text;
  size_t spans_per_match;

 private:
  int Found() const { return static_cast<int>(spans.size() / spans_per_match); }
  bool FindNext() const;

  mutable std::vector<Span> spans;
  // Where the next search starts, and the end of the last match.
  mutable size_t position = 0;
  mutable const char* previous_end = nullptr;
  mutable bool done = false;
};

// Scans like RE2::GlobalReplace, so that Replace touches exactly the matches listed here: each
// search starts where the previous match ended, and an empty match right there is skipped by
// one whole character, which also guarantees the scan ends.
bool PatternMatcher::MatchList::FindNext() const {
  const std::string_view subject = text;
  const re2::StringPiece whole(subject.data(), subject.size());
  std::vector<re2::StringPiece> groups(spans_per_match);
  while (!done && position <= subject.size()) {
    if (!engine->re.Match(whole, position, subject.size(), RE2::UNANCHORED, groups.data(),
                          static_cast<int>(groups.size()))) {
      break;
    }
    if (groups[0].empty() && groups[0].data() == previous_end) {
      if (position == subject.size()) break;
      position += std::min(Utf8Length(static_cast<unsigned char>(subject[position])), subject.size() - position);
      continue;
    }
    for (const re2::StringPiece& group : groups) {
      // A group that took no part has no data; it reads as the empty text.
      spans.push_back(group.data() ? Span{static_cast<size_t>(group.data() - subject.data()), group.size()} : Span{});
    }
    done = !engine->global;
    position = static_cast<size_t>(groups[0].data() - subject.data()) + groups[0].size();
    previous_end = subject.data() + position;
    return true;
  }
  done = true;
  return false;
}

std::shared_ptr<const PatternMatcher::Engine> PatternMatcher::EngineFor(const AnsiText& pattern, bool case_sensitive,
                                                                         bool multiline, bool global) {
  constexpr size_t kRecentEngines = 4;
  const auto same = [&](const std::shared_ptr<const Engine>& engine) {
    return engine->case_sensitive == case_sensitive && engine->multiline == multiline && engine->global == global &&
           engine->pattern == pattern;
  };
  if (const auto found = std::ranges::find_if(recent_engines_, same); found != recent_engines_.end()) return *found;
  auto engine = std::make_shared<const Engine>(pattern, case_sensitive, multiline, global);
  if (recent_engines_.size() == kRecentEngines) recent_engines_.erase(recent_engines_.begin());
  recent_engines_.push_back(engine);
  return engine;
}

bool PatternMatcher::Create(const AnsiText& pattern, const AnsiText& subject, bool case_sensitive, bool multiline,
                            bool global, bool quote_token) {
  auto converted = std::make_shared<const std::string>(Gb18030ToUtf8Lossy(subject.view()));
  const std::string_view view = *converted;
  return Start(pattern, view, std::move(converted), case_sensitive, multiline, global, quote_token);
}

bool PatternMatcher::CreateOnUtf8(const AnsiText& pattern, std::string_view subject, bool case_sensitive,
                                  bool multiline, bool global, bool quote_token) {
  return Start(pattern, subject, nullptr, case_sensitive, multiline, global, quote_token);
}

bool PatternMatcher::Start(const AnsiText& pattern, std::string_view subject, std::shared_ptr<const std::string> owner,
                           bool case_sensitive, bool multiline, bool global, bool quote_token) {
  matches_.reset();
  engine_ = EngineFor(quote_token ? ExpandQuoteToken(pattern) : pattern, case_sensitive, multiline, global);
  if (engine_->re.ok()) matches_ = std::make_shared<const MatchList>(engine_, subject, std::move(owner));
  return matches_ != nullptr;
}

AnsiText PatternMatcher::GetPattern() const { return engine_ ? engine_->pattern : AnsiText(); }

AnsiText PatternMatcher::Replace(const AnsiText& replacement) const {
  if (!engine_ || !engine_->re.ok()) return {};
  const std::string rewrite = Gb18030ToUtf8Lossy(replacement.view());
  std::string error;
  if (!engine_->re.CheckRewriteString(rewrite, &error)) return {};
  std::string text(matches_->text);
  if (engine_->global) {
    RE2::GlobalReplace(&text, engine_->re, rewrite);
  } else {
    RE2::Replace(&text, engine_->re, rewrite);
  }
  return AnsiText(Utf8ToGb18030Lossy(text));
}

int PatternMatcher::MatchCount() const { return matches_ ? matches_->Count() : 0; }

AnsiText PatternMatcher::MatchText(int index) const {
  if (index < 1 || !matches_ || !matches_->Has(index - 1)) return {};
  return matches_->Text(index - 1, 0);
}

std::string_view PatternMatcher::MatchUtf8(int index) const {
  if (index < 1 || !matches_ || !matches_->Has(index - 1)) return {};
  return matches_->Utf8(index - 1, 0);
}

AnsiText PatternMatcher::SubmatchText(int match_index, int submatch_index) const {
  if (match_index < 1 || submatch_index < 1 || submatch_index > SubmatchCount() || !matches_->Has(match_index - 1)) {
    return {};
  }
  return matches_->Text(match_index - 1, submatch_index);
}

int PatternMatcher::SubmatchCount() const {
  return matches_ && matches_->Has(0) ? static_cast<int>(matches_->spans_per_match) - 1 : 0;
}

}  // namespace qindrel::text
