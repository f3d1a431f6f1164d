#include "harvest/fetch_page.h"

namespace qindrel::harvest {

text::AnsiText FetchPage(HttpClient& client, const text::AnsiText& url) {
  // The body becomes the text's UTF-8 form, so the page is held twice, never three times.
  return text::AnsiText::fromUtf8(client.HttpGetBody(url));
}

}  // namespace qindrel::harvest
