// The page path as the harvest runs it, from the fetched body to the rows: the check that the
// UTF-8 converts to GB18030, the product's own page reading on the UTF-8 (title pattern, address
// pattern, the marker cut on every match, the title prefix at its GB18030 width) and the row
// texts as the list stores them, over a realistic result page and a hostile one. Then
// the same job side by side with a Python script on the same bytes, and their ratio.
//
//   <build dir>/bench/page_pipeline_bench   (a Release build; the peer needs python3)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <stdlib.h>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

#include "harvest/page_rows.h"
#include "python_peer.h"
#include "result_pages.h"
#include "text/charset.h"
#include "text/pattern_matcher.h"
#include "text/utf8_check.h"

namespace {

using qindrel::harvest::PageRows;
using qindrel::harvest::ReadPageRows;
using qindrel::text::AnsiText;
using qindrel::text::PatternMatcher;

// Body bytes in, row texts out. The body is used up, as the harvest drops the fetched one.
int RunPagePath(PatternMatcher& matcher, std::string body) {
  return qindrel::bench::RowCount(ReadPageRows(matcher, body));
}

void PagePath(benchmark::State& state, const std::string& body, int expected_rows) {
  PatternMatcher matcher;
  if (RunPagePath(matcher, body) != expected_rows) {
    state.SkipWithError("the page does not give the expected number of rows");
    return;
  }
  // Here the copy of the body is timed too.
  for (auto _ : state) RunPagePath(matcher, body);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
  state.counters["page_bytes"] = static_cast<double>(body.size());
}

void BM_RealisticPage(benchmark::State& state) {
  static const std::string body = qindrel::bench::RealisticPage();
  PagePath(state, body, 15);
}
BENCHMARK(BM_RealisticPage)->Unit(benchmark::kMicrosecond);

void BM_HostilePage(benchmark::State& state) {
  PagePath(state, qindrel::bench::HostilePage(static_cast<int>(state.range(0))), 0);
}
BENCHMARK(BM_HostilePage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The steps on their own, on the realistic page.
void BM_Utf8Check(benchmark::State& state) {
  const std::string body = qindrel::bench::RealisticPage();
  for (auto _ : state) benchmark::DoNotOptimize(qindrel::text::CheckUtf8ForGb18030(body));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_Utf8Check)->Unit(benchmark::kMicrosecond);

// The whole page converted, as the harvester's GB18030 output converts its records.
void BM_Utf8ToGb18030(benchmark::State& state) {
  const std::string body = qindrel::bench::RealisticPage();
  for (auto _ : state) benchmark::DoNotOptimize(AnsiText::FromUtf8(body).bytes().data());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_Utf8ToGb18030)->Unit(benchmark::kMicrosecond);

// The C library's iconv, which the program's own encoder replaces.
void BM_Utf8ToGb18030ByIconv(benchmark::State& state) {
  const std::string body = qindrel::bench::RealisticPage();
  for (auto _ : state) benchmark::DoNotOptimize(qindrel::text::ConvertCharset(body, "UTF-8", "GB18030").data());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_Utf8ToGb18030ByIconv)->Unit(benchmark::kMicrosecond);

void BM_AddressPatternScan(benchmark::State& state) {
  const std::string page = qindrel::bench::RealisticPage();
  const AnsiText pattern("<span class=\"addr\">(.*?)</span>");
  PatternMatcher matcher;
  for (auto _ : state) {
    matcher.CreateOnUtf8(pattern, page);
    benchmark::DoNotOptimize(matcher.MatchCount());
  }
}
BENCHMARK(BM_AddressPatternScan)->Unit(benchmark::kMicrosecond);

// Best of 200 runs each, as the Python side times itself.
void CompareWithPython() {
  constexpr int kRuns = 200;
  const std::string body = qindrel::bench::RealisticPage();
  PatternMatcher matcher;
  // Each run gets its own copy of the body, made before the clock starts, as a fetch brings one.
  const auto fresh_body = [&] { return body; };
  const double ours =
      qindrel::bench::BestSeconds(kRuns, fresh_body, [&](std::string copy) { RunPagePath(matcher, std::move(copy)); });
  const double check = qindrel::bench::BestSeconds(
      kRuns, [&] { benchmark::DoNotOptimize(qindrel::text::CheckUtf8ForGb18030(body)); });
  const AnsiText address_pattern("<span class=\"addr\">(.*?)</span>");
  const double scan = qindrel::bench::BestSeconds(kRuns, [&] {
    matcher.CreateOnUtf8(address_pattern, body);
    benchmark::DoNotOptimize(matcher.MatchCount());
  });
  std::printf("\nPage path, realistic page (%zu bytes), best of %d:\n  Qindrel %.3f ms"
              " (of which the UTF-8 check %.3f ms, the address pattern's scan %.3f ms)\n",
              body.size(), kRuns, ours * 1e3, check * 1e3, scan * 1e3);

  // The peer reads the same bytes from a file of its own.
  std::string file = (std::filesystem::temp_directory_path() / "qindrel-page-XXXXXX").string();
  const int fd = mkstemp(file.data());
  if (fd < 0 || write(fd, body.data(), body.size()) != static_cast<ssize_t>(body.size())) {
    std::printf("  Python  (no file for the page: no comparison)\n");
    if (fd >= 0) close(fd);
    return;
  }
  close(fd);
  const auto peer = qindrel::bench::RunPythonPeer("page", file, kRuns);
  std::filesystem::remove(file);
  qindrel::bench::PrintPeerComparison(peer, ours);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CompareWithPython();
  return 0;
}
