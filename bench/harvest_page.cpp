// One whole harvested page through the real window: the Generate click fetches a realistic
// result page (about 200 KB, 15 addresses) from a loopback server, converts it, runs both
// patterns and adds the 15 rows to the list.
//
//   QT_QPA_PLATFORM=offscreen <build dir>/bench/harvest_page_bench   (a Release build)

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QApplication>
#include <QPushButton>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/list_actions.h"
#include "app/main_window.h"
#include "site_answer.h"

namespace {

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

class PageServer {
 public:
  explicit PageServer(std::string page) : page_(std::move(page)) {
    server_.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(page_, "text/html; charset=utf-8");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      finished_ = true;
    });
  }
  ~PageServer() {
    while (!server_.is_running() && !finished_) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }
  // The server answers every search as the system proxy, so the compiled-in host stays as it is.
  std::string ProxyUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::size_t PageSize() const { return page_.size(); }

 private:
  std::string page_;
  httplib::Server server_;
  int port_ = 0;
  std::atomic<bool> finished_ = false;
  std::thread thread_;
};

void BM_HarvestPage(benchmark::State& state) {
  PageServer server(RealisticPage());
  setenv("http_proxy", server.ProxyUrl().c_str(), 1);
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

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
