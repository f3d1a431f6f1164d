#include "text/marker_extraction.h"

#include <string>
#include <string_view>

#include "text/ascii_case.h"
#include "text/whole_characters.h"

namespace qindrel::text {
namespace {

// "#引号" in GB18030.
constexpr std::string_view kQuoteToken = "\x23\xD2\xFD\xBA\xC5";

// Compares `sought` with the equally long `candidate`, which starts on a character boundary.
// Case folding applies to single-byte characters only: the second byte of a double-byte
// character may lie in the ASCII letter range, and folding it would make two different
// characters equal.
bool EqualAt(std::string_view candidate, std::string_view sought, bool ignore_case) {
  if (!ignore_case) return candidate == sought;
  for (size_t i = 0; i < sought.size();) {
    const size_t length = CharacterLength(sought, i);
    if (length > 1) {
      if (candidate.substr(i, length) != sought.substr(i, length)) return false;
    } else if (FoldAscii(candidate[i]) != FoldAscii(sought[i])) {
      return false;
    }
    i += length;
  }
  return true;
}

// The offset of the first occurrence of `sought` in `text` at or after `from`, ASCII case
// folded; npos when there is none.
size_t FindIgnoringAsciiCase(std::string_view text, std::string_view sought, size_t from) {
  for (size_t at = from; at < text.size() && text.size() - at >= sought.size(); ++at) {
    if (FoldAscii(text[at]) == FoldAscii(sought.front()) && EqualsIgnoringAsciiCase(text.substr(at, sought.size()), sought)) {
      return at;
    }
  }
  return std::string_view::npos;
}

}  // namespace

int FindText(const AnsiText& text, const AnsiText& sought, int start, bool ignore_case) {
  const std::string_view haystack = text.view();
  const std::string_view needle = sought.view();
  const size_t size = haystack.size();
  size_t offset = start > 1 ? static_cast<size_t>(start) - 1 : 0;
  if (offset >= size) return -1;
  if (needle.empty()) return 1;
  // Whole characters at a time: a match never begins inside one, four-byte ones included. A
  // character cut off at the end of the text ends the search.
  while (offset <= size && size - offset >= needle.size()) {
    if (EqualAt(haystack.substr(offset, needle.size()), needle, ignore_case)) return static_cast<int>(offset) + 1;
    offset += CharacterLength(haystack, offset);
  }
  return -1;
}

AnsiText ExpandQuoteToken(const AnsiText& text) {
  const std::string_view in = text.view();
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    if (in.substr(i, kQuoteToken.size()) == kQuoteToken) {
      out += '"';
      i += kQuoteToken.size();
      continue;
    }
    const size_t length = CharacterLength(in, i);
    out.append(in.substr(i, length));
    i += length;
  }
  return AnsiText(out);
}

AnsiText TextBetween(const AnsiText& source, const AnsiText& left_marker, const AnsiText& right_marker, int start,
                     bool case_sensitive) {
  const AnsiText left = ExpandQuoteToken(left_marker);
  const AnsiText right = ExpandQuoteToken(right_marker);
  const bool ignore_case = !case_sensitive;
  const int left_at = FindText(source, left, start, ignore_case);
  if (left_at < 0) return {};
  const int inner_at = left_at + static_cast<int>(left.size());
  const int right_at = FindText(source, right, inner_at, ignore_case);
  // An empty right marker is "found" at position 1, which lies before the inner text unless
  // the left marker was empty too: there is no piece between the markers then.
  if (right_at < inner_at) return {};
  return AnsiText(source.view().substr(static_cast<size_t>(inner_at) - 1, static_cast<size_t>(right_at - inner_at)));
}

std::string_view TextBetweenUtf8(std::string_view utf8, std::string_view left_marker, std::string_view right_marker) {
  if (left_marker.empty() || right_marker.empty()) return {};
  const size_t left_at = FindIgnoringAsciiCase(utf8, left_marker, 0);
  if (left_at == std::string_view::npos) return {};
  const size_t inner_at = left_at + left_marker.size();
  const size_t right_at = FindIgnoringAsciiCase(utf8, right_marker, inner_at);
  if (right_at == std::string_view::npos) return {};
  return utf8.substr(inner_at, right_at - inner_at);
}

}  // namespace qindrel::text
