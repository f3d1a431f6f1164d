// One page of 15 rows appended to the result list in the real window, the list holding no rows
// before or already 1,000,000 (its limit): the cost of a page must not grow with the rows above
// it. Also reports what a row of a 38-character address costs in resident memory, and the
// whole process's resident memory with the list full.
//
// The list packs its rows, so one address repeated a million times would say little about a
// real harvest: the rows here are all different, page by page as a harvest adds them, sharing
// what the rows of a real result page share (the title prefix, some districts, streets and
// buildings) and ending in characters drawn at random, which pack worse than a real address's
// words. The repeated address is measured too, as the best case.
//
//   QT_QPA_PLATFORM=offscreen <build dir>/bench/list_append_bench   (a Release build)

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "app/main_window.h"
#include "app/process_values.h"
#include "shown_window.h"
#include "text/ansi_text.h"

namespace {

using qindrel::text::AnsiText;

constexpr int kPageRows = 15;
constexpr int kAddressCharacters = 38;

// The process's resident memory, in bytes.
double ResidentBytes() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// The characters of UTF-8 text: its bytes that are not continuation bytes.
int CharacterCount(std::string_view utf8) {
  return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char byte) { return (byte & 0xC0) != 0x80; }));
}

// The first `count` characters of `utf8`, which has at least that many.
std::string FirstCharacters(std::string utf8, int count) {
  std::size_t end = 0;
  for (int characters = 0; characters < count; ++characters) {
    for (++end; end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80;) ++end;
  }
  utf8.resize(end);
  return utf8;
}

// Addresses of a harvest, page after page: each page one title prefix, each row a district, a
// street, a number, a building and a room of its own, and the rest of its 38 characters.
class AddressMaker {
 public:
  AnsiText Next(int row) {
    static constexpr std::array<const char*, 4> kPrefixes = {"北京朝阳美", "上海火锅徐", "深圳咖啡南", "广州早茶天"};
    static constexpr std::array<const char*, 12> kDistricts = {"朝阳区", "海淀区", "西城区", "东城区", "丰台区", "通州区",
                                                               "徐汇区", "静安区", "南山区", "福田区", "天河区", "越秀区"};
    static constexpr std::array<const char*, 16> kStreets = {
        "建国路",     "朝阳北路", "光华路",   "东三环中路", "工体北路", "学院路",     "安定门外大街", "三里屯路",
        "中关村大街", "望京西路", "淮海中路", "南京西路",   "深南大道", "科技园南路", "天河北路",     "环市东路"};
    static constexpr std::array<const char*, 10> kBuildings = {"现代城", "国贸商城", "银泰中心", "万象城", "来福士广场",
                                                               "太古汇", "大悦城",   "华润大厦", "海岸城", "正佳广场"};
    if (row % kPageRows == 0) prefix_ = kPrefixes[Draw(kPrefixes.size())];
    std::string address = prefix_;
    address += kDistricts[Draw(kDistricts.size())];
    address += kStreets[Draw(kStreets.size())];
    address += std::to_string(1 + Draw(999)) + "号";
    address += kBuildings[Draw(kBuildings.size())];
    address += std::string(1, static_cast<char>('A' + Draw(6))) + "座" + std::to_string(101 + Draw(2800)) + "室";
    // The rest drawn a character at a time from those that addresses use: harder to pack than
    // the words of a real address.
    static constexpr std::string_view kRest =
        "东西南北中大小新老一二三四五六七八九十号楼层室座栋单元门口近旁对面侧路街道巷弄里村镇县市广场心厦商城花园公寓店超银行校医院铁站出入";
    while (CharacterCount(address) < kAddressCharacters) address += kRest.substr(3 * Draw(kRest.size() / 3), 3);
    return AnsiText::FromUtf8(FirstCharacters(std::move(address), kAddressCharacters));
  }

 private:
  // A fixed sequence (a linear congruential generator), so every run measures the same rows.
  std::size_t Draw(std::size_t bound) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::size_t>(state_ >> 33) % bound;
  }

  std::uint64_t state_ = 2026;
  std::string prefix_;
};

enum class Rows { kDistinct, kRepeated };

void AppendRow(qindrel::app::ResultList& list, const AnsiText& address) {
  const int row = list.AppendRow();
  list.SetCellText(row, 0, AnsiText(std::to_string(row + 1)));
  list.SetCellText(row, 1, address);
}

void BM_AppendPage(benchmark::State& state) {
  qindrel::bench::ShownWindow shown(state);
  if (!shown.Ready()) return;
  qindrel::app::ResultList& list = shown.Window().Results();
  const auto rows = static_cast<Rows>(state.range(1));
  // The repeated address: as a full address with its title prefix has, 38 characters.
  const AnsiText repeated = AnsiText::FromUtf8("北京朝阳美食北京市朝阳区建国路88号现代城SOHO写字楼A座1201室内东侧");
  AddressMaker maker;
  const auto next = [&](int row) { return rows == Rows::kRepeated ? repeated : maker.Next(row); };
  // What an earlier benchmark in this process freed goes back to the system first, so that
  // this one's rows are not laid into memory already counted as resident.
  malloc_trim(0);
  const double before = ResidentBytes();
  for (int row = 0; row < state.range(0); ++row) AppendRow(list, next(row));
  QCoreApplication::processEvents();
  if (state.range(0) > 0) state.counters["bytes_per_row"] = (ResidentBytes() - before) / static_cast<double>(state.range(0));
  state.counters["resident_MiB"] = ResidentBytes() / (1 << 20);
  // Pages are added as a user adds them, without taking any away in between; a fixed number
  // of them, so the list stays near its size.
  for (auto _ : state) {
    for (int i = 0; i < kPageRows; ++i) AppendRow(list, next(list.RowCount()));
    // The window shows the new rows before the handler's caller goes on.
    QCoreApplication::processEvents();
  }
  state.counters["rows_before"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AppendPage)
    ->ArgNames({"rows_before", "repeated"})
    ->Args({1'000'000 - 100 * kPageRows, static_cast<int>(Rows::kDistinct)})
    ->Args({1'000'000 - 100 * kPageRows, static_cast<int>(Rows::kRepeated)})
    ->Args({0, static_cast<int>(Rows::kDistinct)})
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
