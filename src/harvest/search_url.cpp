/*
 * Builds search and robots.txt URLs by plain concatenation onto a host; the overload without a
 * host uses the compiled-in one.
 */
#include "harvest/search_url.h"

#include "harvest/site_host.h"

namespace qindrel::harvest {

text::AnsiText BuildSearchUrl(const CityEntry& city, const text::AnsiText& category_code,
                              const text::AnsiText& region_code, const text::AnsiText& page_number) {
  // Delegating keeps one format for both overloads.
  return BuildSearchUrl(kSiteHost, city, category_code, region_code, page_number);
}

text::AnsiText BuildSearchUrl(std::string_view site_host, const CityEntry& city, const text::AnsiText& category_code,
                              const text::AnsiText& region_code, const text::AnsiText& page_number) {
  using text::AnsiText;
  return AnsiText("http://") + AnsiText(site_host) + AnsiText("/search/category/") + city.city_id +
         AnsiText("/10/") + category_code + AnsiText("r") + region_code + AnsiText("p") + page_number;
}

text::AnsiText BuildRobotsUrl(std::string_view site_host) {
  return text::AnsiText("http://") + text::AnsiText(site_host) + text::AnsiText("/robots.txt");
}

std::string_view DefaultSiteHost() { return kSiteHost; }

}  // namespace qindrel::harvest
