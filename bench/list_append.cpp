// One page of 15 rows appended to the result list in the real window, the list holding no rows
// before or already 100,000: the cost of a page must not grow with the rows above it.
//
//   QT_QPA_PLATFORM=offscreen <build dir>/bench/list_append_bench   (a Release build)

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <string>

#include "app/main_window.h"
#include "shown_window.h"
#include "app/process_values.h"
#include "text/ansi_text.h"

namespace {

using qindrel::text::AnsiText;

constexpr int kPageRows = 15;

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
  if (!shown.ready()) return;
  qindrel::app::MainWindow& window = shown.window();
  qindrel::app::ResultList& list = window.resultList();
  const AnsiText address = AnsiText::fromUtf8("北京市朝阳区建国路88号现代城SOHO");
  for (int row = 0; row < state.range(0); ++row) {
    list.SetCellText(list.AppendRow(), 1, address);
  }
  QCoreApplication::processEvents();
  for (auto _ : state) {
    AppendPage(list, address);
    state.PauseTiming();
    list.DeleteRows(list.RowCount() - kPageRows, kPageRows);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["rows_before"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AppendPage)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
