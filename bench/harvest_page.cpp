// One whole harvested page through the real window: the Generate click fetches the realistic
// result page of the other benchmarks (about 200 KB, 15 addresses) from a loopback server, converts it, runs both
// patterns and adds the 15 rows to the list.
//
//   QT_QPA_PLATFORM=offscreen <build dir>/bench/harvest_page_bench   (a Release build)

#include <benchmark/benchmark.h>

#include <QPushButton>
#include <string>

#include "app/list_actions.h"
#include "app/main_window.h"
#include "shown_window.h"
#include "page_server.h"
#include "result_pages.h"
#include "support/system_proxy.h"

namespace {

using qindrel::bench::PageServer;

void BM_HarvestPage(benchmark::State& state) {
  PageServer server(qindrel::bench::RealisticPage());
  // The server stands as the system proxy, so the compiled-in host stays as it is.
  const qindrel::test::SystemProxy proxy(server.HostPort());
  qindrel::bench::ShownWindow shown(state);
  if (!shown.Ready()) return;
  qindrel::app::MainWindow& window = shown.Window();
  for (auto _ : state) {
    window.GenerateButton().click();
    state.PauseTiming();
    if (window.RowCount() != 15) state.SkipWithError("the page did not give 15 rows");
    qindrel::app::Cancel(window.Results(), window, shown.Values().harvest);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * server.PageSize()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 15));
}
BENCHMARK(BM_HarvestPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
