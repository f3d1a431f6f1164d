/*
 * Maps a request path to a status, a page and a cookie: a known city's search gets its generated
 * page, and every other path gets the constant 404 page.
 */
#include "site_answer.h"

#include <cstdint>
#include <cstdio>

#include "result_page.h"
#include "search_path.h"
#include "site_vocabulary.h"

namespace qindrel::sample_site {
namespace {

constexpr std::string_view kNotFound =
    "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<title>页面不存在 - 街巷点评</title>\n</head>\n<body>\n"
    "<p>抱歉，您访问的页面不存在。</p>\n</body>\n</html>\n";

// A visitor cookie, as a real listing site hands out; fixed by the path like everything else.
std::string VisitorCookie(std::string_view path) {
  std::uint32_t hash = 2166136261u;
  for (const char c : path) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  // Eight hex digits of the 32-bit FNV-1a hash plus the closing NUL fill the nine bytes.
  char value[9];
  std::snprintf(value, sizeof value, "%08x", static_cast<unsigned>(hash));
  return "jx_visitor=" + std::string(value) + "; Path=/";
}

}  // namespace

SiteAnswer AnswerPath(std::string_view path) {
  const std::optional<SearchPath> search = ParseSearchPath(path);
  const SiteCity* city = search ? FindCity(search->city_id) : nullptr;
  // A path that is no search, or that names a city id not in the table, gets 404 with no cookie.
  // An unknown category still gets 200.
  if (city == nullptr) return {404, std::string(kNotFound), {}};
  return {200, ResultPage(*city, *search), VisitorCookie(path)};
}

}  // namespace qindrel::sample_site
