#include "text/ansi_text.h"

#include "text/charset.h"

namespace qindrel::text {

AnsiText::AnsiText(std::string_view gb18030) : bytes_(gb18030.substr(0, gb18030.find('\0'))) {}

AnsiText AnsiText::fromUtf8(std::string_view utf8) {
  return AnsiText(ConvertCharset(utf8, "UTF-8", "GB18030"));
}

std::string AnsiText::toUtf8() const { return Gb18030ToUtf8Lossy(bytes_); }

}  // namespace qindrel::text
