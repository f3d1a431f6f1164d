// Sample mode: what the first fetch costs when it starts the sample site (start, wait until it
// listens, the fetch, and ending it), beside a fetch from a site that already runs, over its
// socket and, for scale, over loopback TCP.
//
//   <build dir>/bench/sample_mode_bench   (a Release build; the sample site lies beside it)

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "harvest/fetch_page.h"
#include "harvest/http_client.h"
#include "harvest/sample_site.h"
#include "page_server.h"
#include "site_answer.h"

namespace {

using qindrel::harvest::FetchPage;
using qindrel::harvest::HttpClient;
using qindrel::harvest::SampleSite;
using qindrel::text::AnsiText;

const AnsiText kUrl("http://127.0.0.1:8563/search/category/2/10/g110r14p1");

// A runtime directory of the benchmark's own, so that no site of the user's is shared.
class PrivateRuntime {
 public:
  PrivateRuntime() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sample-mode-bench-XXXXXX").native();
    path_ = ::mkdtemp(pattern.data());
    ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~PrivateRuntime() { std::filesystem::remove_all(path_); }

 private:
  std::filesystem::path path_;
};

void BM_FirstFetchStartsTheSite(benchmark::State& state) {
  const PrivateRuntime runtime;
  for (auto _ : state) {
    SampleSite site;
    HttpClient client;
    qindrel::harvest::UseSampleSiteFor("127.0.0.1:8563", client, site);
    const std::string page = FetchPage(client, kUrl);
    if (page.empty()) state.SkipWithError("no page");
  }
}
BENCHMARK(BM_FirstFetchStartsTheSite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FetchFromTheRunningSite(benchmark::State& state) {
  const PrivateRuntime runtime;
  SampleSite site;
  HttpClient client;
  qindrel::harvest::UseSampleSiteFor("127.0.0.1:8563", client, site);
  for (auto _ : state) {
    const std::string page = FetchPage(client, kUrl);
    if (page.empty()) state.SkipWithError("no page");
  }
}
BENCHMARK(BM_FetchFromTheRunningSite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FetchOverLoopbackTcp(benchmark::State& state) {
  const std::string html = qindrel::sample_site::AnswerPath("/search/category/2/10/g110r14p1").html;
  const qindrel::bench::PageServer server(html);
  HttpClient client;
  const AnsiText url(server.Url("/search/category/2/10/g110r14p1"));
  for (auto _ : state) {
    const std::string page = FetchPage(client, url);
    if (page.empty()) state.SkipWithError("no page");
  }
}
BENCHMARK(BM_FetchOverLoopbackTcp)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
