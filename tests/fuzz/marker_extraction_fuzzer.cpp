/*
 * Feeds one fuzzed input through FindText, ExpandQuoteToken and TextBetween and checks each
 * against a model built here. A flag and a 1-based start come first, then a left and a right
 * marker of up to 24 bytes each, and the rest of the input is the source. FindText is modelled by
 * stepping over character starts the same way and comparing bytes, with only A to Z folded when
 * case is ignored. TextBetween is checked by finding the expanded markers with FindText itself, so
 * that check leans on FindText passing its own.
 */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "invariant.h"
#include "text/marker_extraction.h"

using qindrel::text::AnsiText;
using qindrel::text::ExpandQuoteToken;
using qindrel::text::FindText;
using qindrel::text::TextBetween;

namespace {

// The offsets a character walk from `from` visits: one byte below 0x80; at 0x80 or above four
// bytes when a digit follows, two otherwise.
std::vector<size_t> CharacterStarts(std::string_view text, size_t from) {
  std::vector<size_t> starts;
  for (size_t i = from; i < text.size();) {
    starts.push_back(i);
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      i += 1;
    } else {
      // A byte at 0x80 or above followed by an ASCII digit takes four bytes, any other takes two:
      // a lead at offset 5 followed by '3' moves i to 9. A step that runs past the end simply ends
      // the loop.
      i += i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' ? 4 : 2;
    }
  }
  return starts;
}

// Bytes at 0x80 and above, which include the later bytes of a multi-byte character, are never
// changed.
char Fold(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte | 0x20) : byte; }

bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

void CheckFindText(const AnsiText& text, const AnsiText& sought, int start, bool ignore_case) {
  const int found = FindText(text, sought, start, ignore_case);
  // Start is 1-based, so start 1 and every start below it (0, -1, -2) all search from offset 0.
  const size_t from = start > 1 ? static_cast<size_t>(start) - 1 : 0;
  if (from >= text.size()) return Require(found == -1, "nothing is found beyond the end");
  // This comes after the end test, so an empty sought text past the end gives -1; anywhere inside
  // the text it gives 1, whatever the start.
  if (sought.empty()) return Require(found == 1, "an empty text is found at position 1");

  // The first character start at or after `from` where `sought` stands.
  int expected = -1;
  for (const size_t offset : CharacterStarts(text.view(), from)) {
    const std::string_view candidate = text.view().substr(offset, sought.size());
    if (ignore_case ? EqualFolded(candidate, sought.view()) : candidate == sought.view()) {
      // Adding 1 turns the 0-based offset into the 1-based position that FindText returns.
      expected = static_cast<int>(offset) + 1;
      break;
    }
  }
  if (!ignore_case) return Require(found == expected, "exact search finds the first aligned occurrence");
  // Case folding compares fewer bytes loosely than folding every byte: it can only find later.
  Require(found == -1 || (expected != -1 && found >= expected), "folded search finds no earlier occurrence");
  if (found != -1) {
    // found - 1 turns the position back into an offset; substr stops at the end of the text, so a
    // match cut short fails the size test in EqualFolded.
    Require(EqualFolded(text.view().substr(static_cast<size_t>(found) - 1, sought.size()), sought.view()),
            "a folded match equals the sought text apart from case");
  }
}

void CheckExpandQuoteToken(const AnsiText& text) {
  // Static, so the token is built once per process rather than once per input.
  static const AnsiText token("\x23\xD2\xFD\xBA\xC5");
  const AnsiText expanded = ExpandQuoteToken(text);
  Require(FindText(expanded, token, 1, false) == -1, "no quote token survives the expansion");
  if (FindText(text, token, 1, false) == -1) Require(expanded == text, "a text without tokens stays as it is");
  else Require(expanded.size() < text.size(), "each token shrinks to one byte");
}

void CheckTextBetween(const AnsiText& source, const AnsiText& left, const AnsiText& right, int start,
                      bool case_sensitive) {
  const AnsiText between = TextBetween(source, left, right, start, case_sensitive);
  const AnsiText left_expanded = ExpandQuoteToken(left);
  // The flag is inverted here because TextBetween takes case_sensitive while FindText takes
  // ignore_case.
  const int left_at = FindText(source, left_expanded, start, !case_sensitive);
  if (left_at == -1) return Require(between.empty(), "no left marker, no text");
  // The inner text begins just after the expanded left marker: found at 4 with length 3 gives
  // inner_at 7.
  const int inner_at = left_at + static_cast<int>(left_expanded.size());
  const int right_at = FindText(source, ExpandQuoteToken(right), inner_at, !case_sensitive);
  // inner_at is at least 1, so a missing right marker (-1) also ends here.
  if (right_at < inner_at) return Require(between.empty(), "no right marker after the left one, no text");
  // Both positions are 1-based: inner_at 7 and right_at 10 give offset 6 and length 3.
  Require(between.view() == source.view().substr(static_cast<size_t>(inner_at) - 1,
                                                 static_cast<size_t>(right_at - inner_at)),
          "the text is exactly the bytes between the markers");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool flag = input.ConsumeBool();
  const int start = input.ConsumeIntegralInRange<int>(-2, 80);
  const AnsiText left(input.ConsumeRandomLengthString(24));
  const AnsiText right(input.ConsumeRandomLengthString(24));
  const AnsiText source(input.ConsumeRemainingBytesAsString());

  // The same flag means ignore_case here and case_sensitive in CheckTextBetween, so every input
  // exercises both senses.
  CheckFindText(source, left, start, flag);
  CheckExpandQuoteToken(left);
  CheckExpandQuoteToken(source);
  CheckTextBetween(source, left, right, start, flag);
  return 0;
}
