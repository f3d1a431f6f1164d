// One repaint of the result list in the real window while it holds very long addresses: what a
// page with a megabyte-long address span costs every time the list is drawn.
//
//   QT_QPA_PLATFORM=offscreen <build dir>/bench/result_list_paint_bench   (a Release build)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "app/main_window.h"
#include "shown_window.h"

namespace {

// `rows` rows whose address is `bytes` long (two-byte characters, as a Chinese page gives).
void BM_RepaintWithLongAddresses(benchmark::State& state) {
  const auto rows = static_cast<int>(state.range(0));
  const auto bytes = static_cast<std::size_t>(state.range(1));
  qindrel::bench::ShownWindow shown(state);
  if (!shown.Ready()) return;
  qindrel::app::MainWindow& window = shown.Window();
  qindrel::app::ResultList& list = window.Results();
  std::string address;
  while (address.size() < bytes) address += "\xC2\xB7";  // 路
  for (int i = 0; i < rows; ++i) {
    const int row = list.AppendRow();
    list.SetCellText(row, 0, qindrel::text::AnsiText(std::to_string(row + 1)));
    list.SetCellText(row, 1, qindrel::text::AnsiText(address));
  }
  for (auto _ : state) list.viewport()->repaint();
}
BENCHMARK(BM_RepaintWithLongAddresses)
    ->ArgNames({"rows", "bytes"})
    ->Args({1, 2'000'000})
    ->Args({10, 5'000'000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
