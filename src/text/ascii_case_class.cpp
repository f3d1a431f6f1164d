#include "text/ascii_case_class.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qindrel::text {
namespace {

// A set of ASCII letters, one bit each: A-Z, then a-z.
using Letters = std::uint64_t;
constexpr int kLetterCount = 52;
constexpr int kCaseShift = 26;
constexpr Letters kAllLetters = (Letters{1} << kLetterCount) - 1;

Letters OtherCase(Letters letters) { return ((letters >> kCaseShift) | (letters << kCaseShift)) & kAllLetters; }
bool Has(Letters letters, int bit) { return (letters >> bit & 1) != 0; }
char32_t LetterAt(int bit) { return static_cast<char32_t>(bit < kCaseShift ? 'A' + bit : 'a' + bit - kCaseShift); }

Letters LettersBetween(char32_t first, char32_t last) {
  Letters letters = 0;
  for (int bit = 0; bit < kLetterCount; ++bit) {
    if (first <= LetterAt(bit) && LetterAt(bit) <= last) letters |= Letters{1} << bit;
  }
  return letters;
}

// The letters of a set the engine expands itself, asked of the engine. A set it refuses has none:
// it stays in the class as written, for the engine to refuse there.
Letters LettersOfSet(std::string_view set) {
  RE2::Options options;
  options.set_log_errors(false);
  std::string bracketed = "[";
  bracketed.append(set).append("]");
  const RE2 engine(bracketed, options);
  Letters letters = 0;
  for (int bit = 0; engine.ok() && bit < kLetterCount; ++bit) {
    if (RE2::FullMatch(std::string(1, static_cast<char>(LetterAt(bit))), engine)) letters |= Letters{1} << bit;
  }
  return letters;
}

// One item of a class, with the letters it matches as written and with case ignored.
struct Item {
  const PatternToken* token;
  Letters written;
  Letters folded;
};

Item Measure(const PatternToken& token, bool ignore_case) {
  const Letters written = token.kind == PatternTokenKind::kSet ? LettersOfSet(token.text)
                                                               : LettersBetween(token.first, token.last);
  if (!ignore_case) return {&token, written, written};
  // A complement keeps a letter only when the set it names has neither case of it.
  const Letters folded = token.negated ? written & OtherCase(written) : written | OtherCase(written);
  return {&token, written, folded};
}

Letters Union(std::span<const Item> items, Letters Item::*letters) {
  Letters all = 0;
  for (const Item& item : items) all |= item.*letters;
  return all;
}

// The bit after the run of letters of one case that starts at `bit`.
int RunEnd(Letters letters, int bit) {
  const int case_end = bit < kCaseShift ? kCaseShift : kLetterCount;
  while (bit < case_end && Has(letters, bit)) ++bit;
  return bit;
}

// The letters as class items: "A-Z", "c", "x-z".
std::string LetterItems(Letters letters) {
  std::string text;
  for (int bit = 0; bit < kLetterCount; ++bit) {
    if (!Has(letters, bit)) continue;
    const int end = RunEnd(letters, bit);
    text += static_cast<char>(LetterAt(bit));
    if (end - 1 > bit) (text += '-') += static_cast<char>(LetterAt(end - 1));
    bit = end - 1;
  }
  return text;
}

// An item as written, with a "-", "^", "[" or "]" at its start escaped: in a class written anew
// it may come first, or after an item that it would otherwise extend into a range.
std::string ItemText(const PatternToken& token) {
  const bool bare =
      token.kind != PatternTokenKind::kSet && std::string_view("-^[]").find(token.text[0]) != std::string_view::npos;
  std::string text = bare ? "\\" : "";
  return text.append(token.text);
}

Letters BothCasesOf(char32_t letter) {
  return LettersBetween(letter, letter) | LettersBetween(letter ^ 0x20, letter ^ 0x20);
}

// The letter of a class that holds just k and K, or s and S, nothing else; 0 for any other class.
char FoldingPair(Letters letters) {
  if (letters == BothCasesOf('k')) return 'k';
  if (letters == BothCasesOf('s')) return 's';
  return 0;
}

bool IsSingleLetter(const Item& item) {
  return item.token->kind != PatternTokenKind::kSet && item.token->first == item.token->last && item.written != 0;
}

// A class of the letters; of k and K or s and S alone, the alternation that the engine does not fold.
std::string LetterClass(Letters letters) {
  if (const char pair = FoldingPair(letters); pair != 0) return AsciiLetterInBothCases(static_cast<char32_t>(pair));
  std::string text = "[";
  return text.append(LetterItems(letters)).append("]");
}

// The items in a class, with `extra` letters. A class of single letters is written from its letters
// alone, and so becomes an alternation where it is one of those pairs.
std::string Bracketed(bool negated, std::span<const Item> items, Letters extra) {
  if (!negated && std::ranges::all_of(items, IsSingleLetter)) return LetterClass(Union(items, &Item::written) | extra);
  std::string text = negated ? "[^" : "[";
  for (const Item& item : items) text += ItemText(*item.token);
  return text + LetterItems(extra) + "]";
}

// The set a complement names: \p{Lu} for \P{Lu} and \p{^Lu}, [:upper:] for [:^upper:], \w for \W.
std::string NamedSet(std::string_view complement) {
  std::string named;
  if (complement[0] == '[') return named.append("[:").append(complement.substr(3));
  if (complement[1] == 'p') return named.append("\\p{").append(complement.substr(4));
  if (complement[1] == 'P') return named.append("\\p").append(complement.substr(2));
  return {'\\', static_cast<char>(complement[1] | 0x20)};
}

// A class that holds complements which must lose letters: a class can lose letters only by being
// negated, so each such complement becomes the negation of the set it names, less those letters,
// and is matched beside the class of the other items.
std::string Alternatives(std::span<const Item> items) {
  std::vector<Item> kept;
  std::vector<std::string> classes;
  for (const Item& item : items) {
    const Letters lost = item.written & ~item.folded;
    if (lost == 0) {
      kept.push_back(item);
    } else {
      classes.push_back("[^" + NamedSet(item.token->text) + LetterItems(lost) + "]");
    }
  }
  if (!kept.empty()) {
    const Letters extra = Union(kept, &Item::folded) & ~Union(kept, &Item::written);
    classes.insert(classes.begin(), Bracketed(false, kept, extra));
  }
  if (classes.size() == 1) return classes.front();
  std::string text = "(?:" + classes.front();
  for (std::size_t k = 1; k < classes.size(); ++k) text += "|" + classes[k];
  return text + ")";
}

}  // namespace

std::string AsciiLetterInBothCases(char32_t letter) {
  const char lower = static_cast<char>(letter | 0x20);
  const char upper = static_cast<char>(lower ^ 0x20);
  if (lower == 'k' || lower == 's') return {'(', '?', ':', lower, '|', upper, ')'};
  return {'[', lower, upper, ']'};
}

std::optional<std::string> FoldAsciiCaseInClass(bool negated, std::span<const PatternToken> tokens, bool ignore_case) {
  std::vector<Item> items;
  for (const PatternToken& token : tokens) items.push_back(Measure(token, ignore_case));
  const Letters written = Union(items, &Item::written);
  const Letters folded = Union(items, &Item::folded);
  const bool pair = !negated && FoldingPair(folded) != 0 && std::ranges::all_of(items, IsSingleLetter);
  if (written == folded && !pair) return std::nullopt;
  const Letters extra = folded & ~written;
  const Letters lost = written & ~folded;
  if (lost == 0) return Bracketed(negated, items, extra);
  // Negated, the class written anew leaves out the letters its complements should have lost;
  // they are matched beside it.
  if (negated) return "(?:" + Bracketed(true, items, extra) + "|" + LetterClass(lost) + ")";
  return Alternatives(items);
}

}  // namespace qindrel::text
