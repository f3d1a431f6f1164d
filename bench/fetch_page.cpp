// FetchPage of a 1 MiB UTF-8 result page from a loopback server, beside the same download by
// the curl command-line tool, and the bare HTTP part without the conversion.
//
//   <build dir>/bench/fetch_page_bench   (a Release build; needs curl on PATH)

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "harvest/fetch_page.h"
#include "page_server.h"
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
    const AnsiText page = FetchPage(client, url);
    if (page.empty()) state.SkipWithError("FetchPage gave the empty text");
    benchmark::DoNotOptimize(page.bytes().data());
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  PageServer page_server(MegabytePage());
  server = &page_server;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
