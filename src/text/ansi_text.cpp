/*
 * Builds AnsiText from GB18030 or UTF-8 bytes, cut at the first NUL, and converts it back to UTF-8
 * lossily.
 */
#include "text/ansi_text.h"

#include <optional>
#include <utility>

#include "text/charset.h"
#include "text/gb18030_encoder.h"

namespace qindrel::text {

AnsiText::AnsiText(std::string_view gb18030) : bytes_(gb18030.substr(0, gb18030.find('\0'))) {}

AnsiText AnsiText::FromUtf8(std::string_view utf8) {
  std::optional<std::string> converted = EncodeGb18030(utf8);
  if (!converted) return {};
  AnsiText text;
  text.bytes_ = std::move(*converted);
  // A NUL in the UTF-8 is copied through as ASCII, so the result is cut there too.
  if (const size_t nul = text.bytes_.find('\0'); nul != std::string::npos) text.bytes_.resize(nul);
  return text;
}

std::string AnsiText::ToUtf8() const { return Gb18030ToUtf8Lossy(bytes_); }

}  // namespace qindrel::text
