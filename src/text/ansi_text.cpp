#include "text/ansi_text.h"

#include <optional>
#include <utility>

#include "text/charset.h"
#include "text/gb18030_encoder.h"

namespace qindrel::text {

AnsiText::AnsiText(std::string_view gb18030) : bytes_(gb18030.substr(0, gb18030.find('\0'))) {}

AnsiText AnsiText::FromUtf8(std::string utf8) {
  std::optional<std::string> converted = EncodeGb18030(utf8);
  if (!converted) return {};
  AnsiText text;
  text.bytes_ = std::move(*converted);
  // NUL is one byte in both forms: the text and its UTF-8 end at the same character.
  if (const size_t nul = text.bytes_.find('\0'); nul != std::string::npos) {
    text.bytes_.resize(nul);
    utf8.resize(utf8.find('\0'));
  }
  // Every GB18030 form converts back to its own character: the UTF-8 is the text's Unicode form.
  text.utf8_ = std::make_shared<const std::string>(std::move(utf8));
  return text;
}

std::string AnsiText::ToUtf8() const { return utf8_ ? *utf8_ : Gb18030ToUtf8Lossy(bytes_); }

}  // namespace qindrel::text
