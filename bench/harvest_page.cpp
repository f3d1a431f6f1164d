// One whole harvested page through the real window: the Generate click fetches a realistic
// result page (about 200 KB, 15 addresses) from a loopback server, converts it, runs both
// patterns and adds the 15 rows to the list.
//
//   QT_QPA_PLATFORM=offscreen <build dir>/bench/harvest_page_bench   (a Release build)

#include <benchmark/benchmark.h>

#include <QPushButton>
#include <cstdlib>
#include <string>

#include "app/list_actions.h"
#include "app/main_window.h"
#include "page_server.h"
#include "site_answer.h"

namespace {

using qindrel::bench::PageServer;

std::size_t Count(const std::string& text, const std::string& sought) {
  std::size_t count = 0;
  for (std::size_t at = text.find(sought); at != std::string::npos; at = text.find(sought, at + 1)) ++count;
  return count;
}

// A sample-site page with exactly 15 addresses, padded with the kind of markup a real result
// page carries around its list (navigation, scripts, styles) to about 200 KB.
std::string RealisticPage() {
  std::string page;
  for (int region = 14;; ++region) {
    page = qindrel::sample_site::AnswerPath("/search/category/2/10/g110r" + std::to_string(region) + "p1").html;
    if (Count(page, "class=\"addr\"") == 15) break;
  }
  std::string padding;
  while (padding.size() < 200'000) {
    padding += "<div class=\"nav\"><a href=\"/category/food\">美食频道</a><a href=\"/category/life\">生活服务</a>"
               "<script>var shopConfig = {cityId: 2, page: 1, region: 14};</script></div>\n";
  }
  return page.insert(page.find("<body>") + 6, padding);
}


void BM_HarvestPage(benchmark::State& state) {
  PageServer server(RealisticPage());
  // The server stands as the system proxy, so the compiled-in host stays as it is.
  setenv("http_proxy", server.Url().c_str(), 1);
  setenv("no_proxy", "", 1);
  qindrel::app::ProcessValues values;
  qindrel::app::MainWindow window(values);
  window.OnMainWindowCreated();
  window.show();
  for (auto _ : state) {
    window.generateButton().click();
    state.PauseTiming();
    if (window.RowCount() != 15) state.SkipWithError("the page did not give 15 rows");
    qindrel::app::Cancel(window, values.harvest);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * server.PageSize()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 15));
}
BENCHMARK(BM_HarvestPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
