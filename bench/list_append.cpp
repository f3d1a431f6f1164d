// One page of 15 rows appended to the result list in the real window, the list holding no rows
// before or already 1,000,000 (its limit): the cost of a page must not grow with the rows above
// it. Also reports what a row of a 40-character address costs in resident memory, and the
// whole process's resident memory with the list full.
//
//   QT_QPA_PLATFORM=offscreen <build dir>/bench/list_append_bench   (a Release build)

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <fstream>
#include <string>

#include "app/main_window.h"
#include "shown_window.h"
#include "app/process_values.h"
#include "text/ansi_text.h"

namespace {

using qindrel::text::AnsiText;

constexpr int kPageRows = 15;

// The process's resident memory, in bytes.
double ResidentBytes() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * 4096.0;
}

void AppendPage(qindrel::app::ResultList& list, const AnsiText& address) {
  for (int i = 0; i < kPageRows; ++i) {
    const int row = list.AppendRow();
    list.SetCellText(row, 0, AnsiText(std::to_string(row + 1)));
    list.SetCellText(row, 1, address);
  }
  // The window shows the new rows before the handler's caller goes on.
  QCoreApplication::processEvents();
}

void BM_AppendPage(benchmark::State& state) {
  qindrel::bench::ShownWindow shown(state);
  if (!shown.Ready()) return;
  qindrel::app::MainWindow& window = shown.Window();
  qindrel::app::ResultList& list = window.Results();
  // Forty characters, as a full address with its title prefix has.
  const AnsiText address = AnsiText::FromUtf8("北京朝阳美食北京市朝阳区建国路88号现代城SOHO写字楼A座1201室内东侧");
  const double before = ResidentBytes();
  for (int row = 0; row < state.range(0); ++row) {
    const int added = list.AppendRow();
    list.SetCellText(added, 0, AnsiText(std::to_string(added + 1)));
    list.SetCellText(added, 1, address);
  }
  QCoreApplication::processEvents();
  if (state.range(0) > 0) state.counters["bytes_per_row"] = (ResidentBytes() - before) / static_cast<double>(state.range(0));
  state.counters["resident_MiB"] = ResidentBytes() / (1 << 20);
  // Pages are added as a user adds them, without taking any away in between; a fixed number
  // of them, so the list stays near its size.
  for (auto _ : state) AppendPage(list, address);
  state.counters["rows_before"] = static_cast<double>(state.range(0));
}
// The full list first, so that its resident memory is measured before any freed memory of an
// earlier run could be reused.
BENCHMARK(BM_AppendPage)
    ->Arg(1'000'000 - 100 * kPageRows)
    ->Arg(0)
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
