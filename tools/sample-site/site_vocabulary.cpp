/*
 * Holds the sample site's vocabulary and looks entries up by linear search. The vocabulary is four
 * cities with their districts and roads, twenty category codes with names, and sixteen shop-name
 * stems.
 */
#include "site_vocabulary.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qindrel::sample_site {
namespace {

constexpr std::array<std::string_view, 10> kBeijingDistricts = {
    "朝阳区", "海淀区", "东城区", "西城区", "丰台区", "石景山区", "通州区", "昌平区", "大兴区", "顺义区"};
constexpr std::array<std::string_view, 18> kBeijingRoads = {
    "建国路",     "朝阳北路",   "中关村大街", "学院路",     "王府井大街", "西单北大街",
    "三里屯路",   "望京街",     "工体北路",   "东三环中路", "知春路",     "亮马桥路",
    "鼓楼东大街", "东直门内大街", "崇文门外大街", "方庄路",   "安定门外大街", "阜成路"};

constexpr std::array<std::string_view, 10> kShanghaiDistricts = {
    "黄浦区", "徐汇区", "长宁区", "静安区", "普陀区", "虹口区", "杨浦区", "浦东新区", "闵行区", "宝山区"};
constexpr std::array<std::string_view, 18> kShanghaiRoads = {
    "南京东路", "南京西路", "淮海中路", "徐家汇路", "衡山路",   "陆家嘴环路",
    "世纪大道", "四川北路", "长寿路",   "虹桥路",   "肇嘉浜路", "延安西路",
    "淞沪路",   "张杨路",   "漕溪北路", "中山北路", "武宁路",   "吴江路"};

constexpr std::array<std::string_view, 8> kShenzhenDistricts = {
    "福田区", "罗湖区", "南山区", "宝安区", "龙岗区", "龙华区", "盐田区", "光明区"};
constexpr std::array<std::string_view, 16> kShenzhenRoads = {
    "深南大道", "华强北路", "福华一路", "东门中路", "人民南路", "南海大道", "科技园路", "海德三道",
    "宝安大道", "新安六路", "龙岗大道", "布吉路",   "梅林路",   "沙河西路", "后海大道", "红荔路"};

constexpr std::array<std::string_view, 8> kGuangzhouDistricts = {
    "天河区", "越秀区", "海珠区", "荔湾区", "白云区", "番禺区", "黄埔区", "花都区"};
constexpr std::array<std::string_view, 16> kGuangzhouRoads = {
    "天河路",   "体育西路", "北京路",   "中山五路", "江南大道中", "上下九路", "环市东路", "东风中路",
    "花城大道", "工业大道", "宝岗大道", "白云大道北", "番禺大道北", "广州大道中", "黄埔大道西", "农林下路"};

// City ids must be digit strings, since ParseSearchPath reads the id only as a run of digits. Each
// district and road list must stay non-empty, because picks are reduced modulo its size.
// Reordering any list changes the generated pages.
constexpr std::array<SiteCity, 4> kCities = {{
    {"2", "北京", kBeijingDistricts, kBeijingRoads},
    {"1", "上海", kShanghaiDistricts, kShanghaiRoads},
    {"7", "深圳", kShenzhenDistricts, kShenzhenRoads},
    {"4", "广州", kGuangzhouDistricts, kGuangzhouRoads},
}};

// Codes carry their leading "g" so they match the category view that ParseSearchPath yields, which
// also begins with that letter.
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kCategories = {{
    {"g110", "火锅"},     {"g112", "小吃快餐"}, {"g132", "咖啡厅"},   {"g508", "烧烤"},
    {"g111", "自助餐"},   {"g117", "面包甜点"}, {"g116", "西餐"},     {"g114", "日本菜"},
    {"g311", "江浙菜"},   {"g1785", "东南亚菜"}, {"g251", "海鲜"},    {"g219", "湘菜"},
    {"g103", "粤菜"},     {"g135", "茶馆"},     {"g5672", "私房菜"},  {"g140", "酒吧"},
    {"g133", "韩国料理"}, {"g156", "简餐"},     {"g134", "川菜"},     {"g26490", "新疆菜"},
}};

constexpr std::array<std::string_view, 16> kShopNameStems = {
    "聚福", "悦来", "金鼎", "鸿运", "一品", "福满楼", "合家欢", "老街坊",
    "知味", "好运来", "大碗", "南城", "顺意", "喜相逢", "小巷", "食光"};

}  // namespace

// The pointer refers into the static table, so it stays valid for the whole run; an id not listed
// gives nullptr.
const SiteCity* FindCity(std::string_view id) {
  const auto found = std::ranges::find(kCities, id, &SiteCity::id);
  return found == kCities.end() ? nullptr : &*found;
}

std::string_view CategoryName(std::string_view code) {
  const auto found = std::ranges::find(kCategories, code, &std::pair<std::string_view, std::string_view>::first);
  // A code absent from the table still gets the fallback name, so any category digits yield a
  // page.
  return found == kCategories.end() ? "美食" : found->second;
}

// A view of the static array; ResultPage picks from it by position.
std::span<const std::string_view> ShopNameStems() { return kShopNameStems; }

}  // namespace qindrel::sample_site
