#pragma once

#include <string>
#include <string_view>

namespace qindrel::sample_site {

struct SiteAnswer {
  int status = 200;
  std::string html;    // UTF-8
  std::string cookie;  // a Set-Cookie value; empty when the answer sets none
};

// The site's answer to a GET of `path` (without the query): the result page of a search in
// one of the four cities, or a small 404 page.
SiteAnswer AnswerPath(std::string_view path);

}  // namespace qindrel::sample_site
