#include "harvest/fetch_page.h"

#include <string>

#include "text/charset.h"

namespace qindrel::harvest {

text::AnsiText TextFromBytes(std::string_view data) { return text::AnsiText(data); }

text::AnsiText FetchPage(HttpClient& client, const text::AnsiText& url) {
  // The body dies with the full expression, so a large page is held at most twice at once.
  const std::string converted = text::ConvertCharset(client.HttpGetBody(url), "UTF-8", "GB18030");
  return TextFromBytes(converted);
}

}  // namespace qindrel::harvest
