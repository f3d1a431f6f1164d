#pragma once

#include <string>

#include "search_path.h"
#include "site_vocabulary.h"

namespace qindrel::sample_site {

// The UTF-8 result page of `search` in `city`. Every search has three to six pages of ten to
// fifteen shops, each shop's address (district, road, number) in a span on a line of its own;
// later pages list none. The same search and page always give the same page.
std::string ResultPage(const SiteCity& city, const SearchPath& search);

}  // namespace qindrel::sample_site
