/*
 * Builds a listing page whose every detail comes from deterministic draws keyed by the search URL.
 * ResultPage keys one Draws on the search's base path for what all its pages share, the district
 * and the page count. It keys a second Draws on the base plus the page number for that page's
 * shops. AppendShop and AppendPager then write the shop list and the pager links into the same
 * string.
 */
#include "result_page.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace qindrel::sample_site {
namespace {

constexpr std::string_view kBrand = "街巷点评";

// A stream of numbers fixed by a key, so that a URL always gives the same page.
class Draws {
 public:
  explicit Draws(std::string_view key) {
    state_ = 0xcbf29ce484222325u;  // FNV-1a of the key seeds a splitmix64 stream
    for (const char c : key) state_ = (state_ ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  }

  // Advances the state by a constant step and mixes it; the result is reduced modulo bound, so
  // bound must be nonzero.
  std::uint32_t Below(std::size_t bound) {
    state_ += 0x9e3779b97f4a7c15u;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) % bound);
  }

  // The list passed must be non-empty. The entry picked depends on the list's order, so reordering
  // a list changes the generated pages.
  std::string_view Pick(std::span<const std::string_view> list) { return list[Below(list.size())]; }

 private:
  std::uint64_t state_;
};

void Append(std::string& out, std::initializer_list<std::string_view> pieces) {
  for (const std::string_view piece : pieces) out += piece;
}

// For city "2", category "g110" and region "5" this gives "/search/category/2/10/g110r5";
// appending "p" and a page number makes a page's URL.
std::string SearchBase(const SiteCity& city, const SearchPath& search) {
  std::string base = "/search/category/";
  Append(base, {city.id, "/10/", search.category, "r", search.region});
  return base;
}

void AppendShop(std::string& out, Draws& draws, const SiteCity& city, const SearchPath& search,
                std::string_view district, std::string_view category) {
  // The three empty entries leave about three addresses in ten with no floor.
  static constexpr std::string_view kFloors[] = {"", "", "", "1层", "2层", "3层", "B1层", "底商", "A座", "B座"};
  static constexpr std::string_view kStars[] = {"三星商户", "三星半商户", "四星商户", "四星半商户", "五星商户"};
  // The draws are taken in this order; moving one changes every later value, and so every later
  // shop on the page.
  const std::string road(draws.Pick(city.roads));
  // An eight-digit shop number, from 10000000 to 99999999.
  const std::string shop = std::to_string(10000000 + draws.Below(90000000));
  const std::string name = std::string(draws.Pick(ShopNameStems())) + std::string(category) + "(" + road + "店)";
  const std::string address =
      std::string(district) + road + std::to_string(1 + draws.Below(299)) + "号" + std::string(draws.Pick(kFloors));
  Append(out, {"<li class=\"shop\">\n",
               "<div class=\"tit\"><a href=\"/shop/", shop, "\" title=\"", name, "\"><h4>", name, "</h4></a></div>\n",
               "<div class=\"comment\"><span class=\"stars\" title=\"", draws.Pick(kStars), "\"></span> ",
               "<a class=\"reviews\" href=\"/shop/", shop, "#review\"><b>", std::to_string(draws.Below(5000)),
               "</b>条点评</a> <span class=\"price\">人均 <b>￥", std::to_string(20 + draws.Below(280)),
               "</b></span></div>\n",
               "<div class=\"tag-addr\"><a href=\"/search/category/", city.id, "/10/", search.category,
               "\"><span class=\"tag\">", category, "</span></a> <a href=\"", SearchBase(city, search),
               "\"><span class=\"tag\">", district, "</span></a>\n",
               "<span class=\"addr\">", address, "</span>\n",
               "</div>\n</li>\n"});
}

void AppendPager(std::string& out, const std::string& base, std::uint32_t page, std::uint32_t pages) {
  out += "<div class=\"page\">";
  for (std::uint32_t p = 1; p <= pages; ++p) {
    const std::string number = std::to_string(p);
    if (p == page) {
      Append(out, {"<span class=\"cur\">", number, "</span>"});
    } else {
      Append(out, {"<a href=\"", base, "p", number, "\">", number, "</a>"});
    }
  }
  // There is a next link only on pages 1 to pages-1. An out-of-range page gets the plain row of
  // page links, with none marked current.
  if (page >= 1 && page < pages) Append(out, {"<a class=\"next\" href=\"", base, "p", std::to_string(page + 1), "\">下一页</a>"});
  out += "</div>\n";
}

}  // namespace

std::string ResultPage(const SiteCity& city, const SearchPath& search) {
  const std::string base = SearchBase(city, search);
  Draws search_draws(base);
  const std::string_view district = search_draws.Pick(city.districts);
  // From 3 to 6 pages. The count is the same on every page of a search, because the key holds no
  // page number.
  const std::uint32_t pages = 3 + search_draws.Below(4);
  const std::string_view category = CategoryName(search.category);

  std::string html;
  Append(html, {"<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>", city.name,
                category, "_", city.name, district, category, "推荐 - ", kBrand, "</title>\n</head>\n<body>\n",
                "<div class=\"crumb\"><a href=\"/\">", kBrand, "</a> &gt; ", city.name, " &gt; ", district, " &gt; ",
                category, "</div>\n<div class=\"shop-list\">\n<ul>\n"});
  // Page 0, or a page past the last, lists no shops but still carries the pager.
  if (search.page >= 1 && search.page <= pages) {
    Draws page_draws(base + "p" + std::to_string(search.page));
    // Ten to fifteen shops, all drawn from this page's own stream.
    const std::uint32_t shops = 10 + page_draws.Below(6);
    for (std::uint32_t i = 0; i < shops; ++i) AppendShop(html, page_draws, city, search, district, category);
  } else {
    html += "<li class=\"none\">没有找到符合条件的商户，换个条件试试吧</li>\n";
  }
  html += "</ul>\n</div>\n";
  AppendPager(html, base, search.page, pages);
  Append(html, {"<div class=\"footer\">&copy; ", kBrand, " 示例站点</div>\n</body>\n</html>\n"});
  return html;
}

}  // namespace qindrel::sample_site
