#pragma once

// The result pages the benchmarks read, as UTF-8 bodies.

#include <string>

namespace qindrel::bench {

// About 250 KB: a head, fifteen shop entries with their address spans on lines of their own,
// and the reviews, scripts and navigation that make up most of a real result page. Fewer
// reviews a shop make a smaller page of the same kind.
inline std::string RealisticPage(int reviews_per_shop = 80) {
  std::string html =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>北京朝阳区美食_北京美食团购_餐馆推荐</title>\n</head>\n<body>\n";
  const char* const streets[] = {"建国路", "朝阳北路", "光华路", "东三环中路", "工体北路"};
  for (int shop = 0; shop < 15; ++shop) {
    html += "<li class=\"shop\">\n<div class=\"tit\"><a href=\"/shop/" + std::to_string(90210 + shop) +
            "\"><h4>老北京炸酱面馆（第" + std::to_string(shop + 1) + "分店）</h4></a></div>\n";
    html += "<div class=\"comment\"><span class=\"review-num\">" + std::to_string(100 + shop * 7) +
            "条点评</span> 人均 ￥" + std::to_string(45 + shop) + "</div>\n";
    html += "<div class=\"tag-addr\"><span class=\"tag\">北京菜</span>\n<span class=\"addr\">" +
            std::string(streets[shop % 5]) + std::to_string(shop * 11 + 1) + "号" + "</span>\n</div>\n";
    for (int review = 0; review < reviews_per_shop; ++review) {
      html += "<p class=\"review\">味道很正宗，炸酱香而不腻，面条筋道，服务热情，环境干净整洁，"
              "周末人比较多需要排队，推荐招牌菜和小吃。Rating 4.5/5 <a href=\"#r" +
              std::to_string(review) + "\">更多</a></p>\n";
    }
    html += "<script>window.track && track({shop: " + std::to_string(shop) + ", pos: 'list'});</script>\n</li>\n";
  }
  html += "</body>\n</html>\n";
  return html;
}

// One line of about 100 bytes per address span, each opened and never closed: 10 MB for
// 100,000 spans. A backtracking engine goes quadratic here; ours must stay linear, so the
// bytes per second must not fall as the page grows.
inline std::string HostilePage(int spans) {
  std::string html = "<html><head><title>北京美食</title></head><body>";
  for (int span = 0; span < spans; ++span) {
    html += "<span class=\"addr\">朝阳区建国路" + std::to_string(span) + "号 大厦底商 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopq 0123456789";
  }
  return html;
}

}  // namespace qindrel::bench
