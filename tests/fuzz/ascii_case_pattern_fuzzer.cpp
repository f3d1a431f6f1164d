#include <fuzzer/FuzzedDataProvider.h>

#include <re2/re2.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "invariant.h"
#include "text/ascii_case_pattern.h"

namespace {

// A small budget keeps each run fast. A pattern over it says nothing of the rewrite: the
// rewrite may make a program a little larger or smaller than the engine's own folding does.
RE2::Options EngineOptions(bool case_sensitive) {
  RE2::Options options;
  options.set_log_errors(false);
  options.set_max_mem(1 << 20);
  options.set_case_sensitive(case_sensitive);
  return options;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') return (c | 0x20) - 'a' + 10;
  return -1;
}

// Whether the escape at the start of `rest` may stand for a character beyond ASCII: \x{17F},
// \xC5, \577. Errs towards yes.
bool EscapeMayBeBeyondAscii(std::string_view rest) {
  if (rest.starts_with("\\x{")) {
    unsigned value = 0;
    for (std::size_t at = 3; at < rest.size() && HexDigit(rest[at]) >= 0 && value <= 0x7F; ++at) {
      value = value * 16 + static_cast<unsigned>(HexDigit(rest[at]));
    }
    return value > 0x7F;
  }
  if (rest.starts_with("\\x")) return rest.size() > 2 && HexDigit(rest[2]) >= 8;
  return rest.size() > 3 && rest[1] >= '2' && rest[1] <= '7' && rest[2] >= '0' && rest[2] <= '7' && rest[3] >= '0' &&
         rest[3] <= '7';
}

// Whether the pattern may name a character beyond ASCII. The engine folds "ſ" (U+017F) onto
// "s" and the Kelvin sign (U+212A) onto "k", and the rewrite, by design, does not: on such a
// pattern the two may differ even on ASCII text.
bool MayNameNonAscii(std::string_view pattern) {
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    if (static_cast<unsigned char>(pattern[at]) >= 0x80) return true;
    if (pattern[at] == '\\' && EscapeMayBeBeyondAscii(pattern.substr(at))) return true;
  }
  return false;
}

// Three subjects from the same bytes. `ascii` is each byte without its top bit. In `folding`, an
// s or k whose byte had the top bit set is "ſ" or the Kelvin sign, which the engine folds onto
// them; in `inert` it is "ƀ" or "Ḁ" instead: letters of the same category and script and the
// same length in UTF-8, that fold onto no ASCII letter.
struct Subjects {
  std::string ascii;
  std::string folding;
  std::string inert;
};

Subjects MakeSubjects(std::string_view bytes) {
  Subjects subjects;
  for (const char byte : bytes) {
    const char c = static_cast<char>(byte & 0x7F);
    subjects.ascii += c;
    const bool marked = (byte & 0x80) != 0;
    if (marked && (c | 0x20) == 's') {
      subjects.folding += "\u017F";
      subjects.inert += "\u0180";
    } else if (marked && (c | 0x20) == 'k') {
      subjects.folding += "\u212A";
      subjects.inert += "\u1E00";
    } else {
      subjects.folding += c;
      subjects.inert += c;
    }
  }
  return subjects;
}

// The first match and its groups: offset and length of each, -1 for a group that took no part;
// empty when nothing matches.
std::vector<long> FirstMatch(const RE2& engine, const std::string& subject) {
  std::vector<re2::StringPiece> groups(1 + static_cast<std::size_t>(engine.NumberOfCapturingGroups()));
  if (!engine.Match(subject, 0, subject.size(), RE2::UNANCHORED, groups.data(), static_cast<int>(groups.size()))) {
    return {};
  }
  std::vector<long> spans;
  for (const re2::StringPiece& group : groups) {
    spans.push_back(group.data() ? group.data() - subject.data() : -1);
    spans.push_back(static_cast<long>(group.size()));
  }
  return spans;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool ignore_case = input.ConsumeBool();
  const std::string pattern = input.ConsumeRandomLengthString(64);
  const Subjects subjects = MakeSubjects(input.ConsumeRandomLengthString(64));

  const RE2 engine_folded(pattern, EngineOptions(!ignore_case));
  const RE2 rewritten(qindrel::text::FoldAsciiCaseOnly(pattern, ignore_case), EngineOptions(true));
  if (engine_folded.error_code() == RE2::ErrorPatternTooLarge || rewritten.error_code() == RE2::ErrorPatternTooLarge) {
    return 0;
  }
  Require(rewritten.ok() == engine_folded.ok(), "the rewritten pattern is accepted exactly when the pattern is");
  if (!rewritten.ok()) return 0;
  Require(rewritten.NumberOfCapturingGroups() == engine_folded.NumberOfCapturingGroups() &&
              rewritten.NamedCapturingGroups() == engine_folded.NamedCapturingGroups(),
          "the rewritten pattern has the same groups");
  if (MayNameNonAscii(pattern)) return 0;

  Require(FirstMatch(rewritten, subjects.ascii) == FirstMatch(engine_folded, subjects.ascii),
          "on ASCII text the rewritten pattern matches where the engine's folding does");
  Require(FirstMatch(rewritten, subjects.folding) == FirstMatch(rewritten, subjects.inert),
          "no letter beyond ASCII is matched by folding");
  return 0;
}
