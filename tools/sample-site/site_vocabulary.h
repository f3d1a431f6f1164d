#pragma once

#include <span>
#include <string_view>

namespace qindrel::sample_site {

// What the sample site knows of one city: enough real geography for plausible addresses.
struct SiteCity {
  std::string_view id;  // the city's segment in the search path
  std::string_view name;
  std::span<const std::string_view> districts;
  std::span<const std::string_view> roads;
};

// The city with that search-path id, or nullptr for a city the site does not serve.
const SiteCity* FindCity(std::string_view id);

// The listing name of a category code such as "g110"; a code the site does not know lists
// as plain food.
std::string_view CategoryName(std::string_view code);

// Name stems from which shop names are put together.
std::span<const std::string_view> ShopNameStems();

}  // namespace qindrel::sample_site
