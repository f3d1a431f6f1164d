#include "harvest/search_url.h"

#include "harvest/site_host.h"

namespace qindrel::harvest {

text::AnsiText BuildSearchUrl(const CityEntry& city, const text::AnsiText& category_code,
                              const text::AnsiText& region_code, const text::AnsiText& page_number) {
  using text::AnsiText;
  return AnsiText("http://") + AnsiText(kSiteHost) + AnsiText("/search/category/") + city.city_id +
         AnsiText("/10/") + category_code + AnsiText("r") + region_code + AnsiText("p") + page_number;
}

}  // namespace qindrel::harvest
