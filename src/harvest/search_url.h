#pragma once

#include <string_view>

#include "harvest/city_table.h"
#include "text/ansi_text.h"

namespace qindrel::harvest {

// The address of one search-result page: http://<site host>/search/category/<city id>/10/
// <category>r<region>p<page>. Codes go in exactly as given, without padding or conversion.
text::AnsiText BuildSearchUrl(const CityEntry& city, const text::AnsiText& category_code,
                              const text::AnsiText& region_code, const text::AnsiText& page_number);
// The same on another site host ("host" or "host:port").
text::AnsiText BuildSearchUrl(std::string_view site_host, const CityEntry& city, const text::AnsiText& category_code,
                              const text::AnsiText& region_code, const text::AnsiText& page_number);

// The site's robots.txt: http://<site host>/robots.txt.
text::AnsiText BuildRobotsUrl(std::string_view site_host);

// The site host compiled into the program.
std::string_view DefaultSiteHost();

}  // namespace qindrel::harvest
