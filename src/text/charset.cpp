/*
 * Converts between character sets through an iconv Converter, either strictly, where any failure
 * empties the result, or lossily, where each bad byte becomes a replacement and conversion resumes
 * at the next byte.
 */
#include "text/charset.h"

#include <string>

#include "text/gb18030_encoder.h"
#include "text/iconv_converter.h"

namespace qindrel::text {
namespace {

// Converts like ConvertCharset, but writes `replacement` for each byte that starts no valid
// character of `from` and carries on after it.
std::string ConvertLossy(std::string_view data, std::string_view from, std::string_view to,
                         std::string_view replacement) {
  Converter converter(from, to);
  std::string out;
  if (!converter.Valid()) return out;
  out.reserve(data.size() * 3 / 2);
  const char* in = data.data();
  size_t in_left = data.size();
  // Each nonzero return leaves `in` at a byte that failed; one replacement stands for that byte
  // alone, and Finish is called on the converter before converting resumes after it.
  while (converter.Convert(&in, &in_left, out) != 0) {
    out.append(replacement);
    ++in;
    --in_left;
    converter.Finish(out);
  }
  return out;
}

}  // namespace

std::string ConvertCharset(std::string_view data, std::string_view from, std::string_view to) {
  Converter converter(from, to);
  if (!converter.Valid() || data.empty()) return {};
  std::string out;
  out.reserve(data.size());
  const char* in = data.data();
  size_t in_left = data.size();
  // A failure in either Convert or Finish discards everything converted so far.
  if (converter.Convert(&in, &in_left, out) != 0 || !converter.Finish(out)) return {};
  return out;
}

std::string Gb18030ToUtf8Lossy(std::string_view gb18030) {
  return ConvertLossy(gb18030, "GB18030", "UTF-8", "\xEF\xBF\xBD");
}

std::string Utf8ToGb18030Lossy(std::string_view utf8) { return EncodeGb18030Replacing(utf8, "\x84\x31\xA4\x37"); }

}  // namespace qindrel::text
