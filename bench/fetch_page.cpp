// FetchPage of a 1 MiB UTF-8 result page from a loopback server, beside the same download by
// the curl command-line tool, and the bare HTTP part. Then the whole
// fetch of a realistic page, loopback server to rows, side by side with a Python script
// (urllib and the same steps) against the same server, and the ratios.
//
//   <build dir>/bench/fetch_page_bench   (a Release build; needs curl on PATH, and python3 for
//                                         the comparison)

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "harvest/fetch_page.h"
#include "harvest/page_rows.h"
#include "page_server.h"
#include "python_peer.h"
#include "result_pages.h"
#include "site_answer.h"

extern char** environ;

namespace {

using qindrel::bench::PageServer;
using qindrel::harvest::FetchPage;
using qindrel::harvest::HttpClient;
using qindrel::text::AnsiText;

// Sample-site result pages, one after another, to just over 1 MiB: the mix of markup and
// Chinese text that a real page has.
std::string MegabytePage() {
  std::string page;
  for (int n = 1; page.size() < (1u << 20); ++n) {
    page += qindrel::sample_site::AnswerPath("/search/category/2/10/g110r14p" + std::to_string(1 + n % 3)).html;
  }
  return page;
}


PageServer* server = nullptr;

void BM_FetchPage(benchmark::State& state) {
  HttpClient client;
  const AnsiText url(server->Url("/page"));
  for (auto _ : state) {
    const std::string page = FetchPage(client, url);
    if (page.empty()) state.SkipWithError("FetchPage gave the empty text");
    benchmark::DoNotOptimize(page.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * server->PageSize()));
}
BENCHMARK(BM_FetchPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HttpGetBody(benchmark::State& state) {
  HttpClient client;
  const AnsiText url(server->Url("/page"));
  for (auto _ : state) {
    const std::string body = client.HttpGetBody(url);
    if (body.size() != server->PageSize()) state.SkipWithError("HttpGetBody gave a short body");
    benchmark::DoNotOptimize(body.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * server->PageSize()));
}
BENCHMARK(BM_HttpGetBody)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole run of `curl -s -o /dev/null URL`, process start included, as a user would time it.
void BM_CurlCommandLine(benchmark::State& state) {
  std::string url = server->Url("/page");
  char curl[] = "curl", silent[] = "-s", output[] = "-o", null[] = "/dev/null";
  char* argv[] = {curl, silent, output, null, url.data(), nullptr};
  for (auto _ : state) {
    pid_t child = 0;
    int status = 0;
    if (posix_spawnp(&child, "curl", nullptr, nullptr, argv, environ) != 0 || waitpid(child, &status, 0) != child ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("curl failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * server->PageSize()));
}
BENCHMARK(BM_CurlCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime();

// Best of a number of runs each, as the Python side times itself.
void CompareFetches() {
  constexpr int kRuns = 200;
  HttpClient client;
  const AnsiText megabyte_url(server->Url("/page"));
  const double fetch = qindrel::bench::BestSeconds(kRuns / 4, [&] { benchmark::DoNotOptimize(FetchPage(client, megabyte_url).size()); });
  const double http = qindrel::bench::BestSeconds(kRuns / 4, [&] { benchmark::DoNotOptimize(client.HttpGetBody(megabyte_url).size()); });
  std::printf("\nFetchPage of %zu bytes, best of %d: %.3f ms; the bare HTTP part %.3f ms; ratio %.2f\n",
              server->PageSize(), kRuns / 4, fetch * 1e3, http * 1e3, fetch / http);

  PageServer realistic(qindrel::bench::RealisticPage());
  const AnsiText url(realistic.Url("/search"));
  qindrel::text::PatternMatcher matcher;
  int rows = 0;
  const double ours = qindrel::bench::BestSeconds(kRuns, [&] {
    rows = qindrel::bench::RowCount(qindrel::harvest::ReadPageRows(matcher, FetchPage(client, url)));
  });
  std::printf("\nWhole fetch, loopback server to rows, realistic page (%zu bytes), best of %d:\n"
              "  Qindrel %.3f ms (%d rows)\n",
              realistic.PageSize(), kRuns, ours * 1e3, rows);
  qindrel::bench::PrintPeerComparison(qindrel::bench::RunPythonPeer("fetch", realistic.Url("/search"), kRuns), ours);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  PageServer page_server(MegabytePage());
  server = &page_server;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CompareFetches();
  return 0;
}
