// qindrel-harvest beside a plain Scrapy spider doing the same job (the team's peer,
// scrapy_spider.py under Debian's /usr/bin/python3): pages 1 to 1,000 of one search, one request
// at a time, no delay, robots.txt not read, from a loopback server that answers every search with
// a realistic result page (about 175 KB, 15 addresses). Each client is timed by the CPU its own
// process used (user and system, start-up included, from wait4), and its peak resident memory
// is taken; qindrel-harvest also runs 10,000 pages, to show that its memory stays flat.
//
//   <build dir>/bench/harvest_cli_bench   (a Release build; python3-scrapy for the peer)

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "result_pages.h"

extern char** environ;

namespace {

// What one run of a client cost.
struct ClientRun {
  double cpu_seconds;
  long max_rss_kib;
};

// Answers robots.txt with 404 and every other GET with one page, on its own threads.
class SearchPageServer {
 public:
  explicit SearchPageServer(std::string page) : page_(std::move(page)) {
    server_.set_tcp_nodelay(true);
    // A kept-alive connection serves as many requests as nginx's default allows, not the
    // library's five, as a real site would.
    server_.set_keep_alive_max_count(1000);
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      if (request.path == "/robots.txt") {
        response.status = 404;
        return;
      }
      response.set_content(page_, "text/html; charset=utf-8");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~SearchPageServer() {
    server_.stop();
    thread_.join();
  }

  std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  std::string page_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

SearchPageServer* server = nullptr;
std::filesystem::path work_dir;

// Runs `argv` with its output and messages to /dev/null and gives its own CPU time and peak
// memory; nothing when it cannot be started or does not exit with 0.
std::optional<ClientRun> RunClient(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const bool started = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return ClientRun{seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss};
}

enum class Client { kQindrel, kScrapy };

std::string OutputFile(Client client) { return (work_dir / (client == Client::kQindrel ? "qindrel.csv" : "scrapy.csv")).string(); }

std::optional<ClientRun> Harvest(Client client, int pages) {
  if (client == Client::kQindrel) {
    return RunClient({QINDREL_HARVEST, "--site", server->HostPort(), "--city", "北京", "--region", "14", "--category",
                      "g110", "--pages", std::to_string(pages), "--delay", "0", "--ignore-robots", "--quiet", "-o",
                      OutputFile(client)});
  }
  return RunClient({"/usr/bin/python3", "-I", QINDREL_SCRAPY_PEER, "--base", "http://" + server->HostPort(), "--city",
                    "2", "--region", "14", "--category", "g110", "--pages", std::to_string(pages), "--no-robots",
                    "--out", OutputFile(client)});
}

// The best run of each client and page count, for the comparison after the table.
std::map<std::pair<Client, int>, ClientRun> best;

void BM_Harvest(benchmark::State& state, Client client) {
  const int pages = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const std::optional<ClientRun> run = Harvest(client, pages);
    if (!run) {
      state.SkipWithError(client == Client::kScrapy ? "the spider failed (is python3-scrapy installed?)"
                                                    : "qindrel-harvest failed");
      return;
    }
    state.SetIterationTime(run->cpu_seconds);
    auto& kept = best[{client, pages}];
    if (kept.cpu_seconds == 0 || run->cpu_seconds < kept.cpu_seconds) kept = *run;
  }
  const ClientRun& kept = best[{client, pages}];
  state.counters["pages_per_cpu_s"] = pages / kept.cpu_seconds;
  state.counters["max_rss_MiB"] = static_cast<double>(kept.max_rss_kib) / 1024;
}
constexpr int kPages = 1000;
BENCHMARK_CAPTURE(BM_Harvest, qindrel_harvest, Client::kQindrel)
    ->Arg(kPages)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Harvest, scrapy, Client::kScrapy)
    ->Arg(kPages)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Harvest, qindrel_harvest, Client::kQindrel)
    ->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The serial and row text of every record of a CSV file, header left out. The two clients write
// different further columns; the bench page's texts hold no comma or quote, so no cell is quoted.
std::vector<std::string> SerialsAndRows(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> records;
  std::string line;
  std::getline(file, line);
  while (std::getline(file, line)) {
    const std::size_t first = line.find(',');
    records.push_back(line.substr(0, first == std::string::npos ? first : line.find(',', first + 1)));
  }
  return records;
}

void PrintComparison() {
  const auto ours = best.find({Client::kQindrel, kPages});
  const auto scrapy = best.find({Client::kScrapy, kPages});
  const auto many = best.find({Client::kQindrel, 10000});
  std::printf("\n%d pages of about 175 KB, CPU of each client's own process, best run:\n", kPages);
  if (ours != best.end()) {
    std::printf("  qindrel-harvest %7.3f s  %7.1f us CPU per page  peak RSS %.1f MiB\n", ours->second.cpu_seconds,
                ours->second.cpu_seconds / kPages * 1e6, static_cast<double>(ours->second.max_rss_kib) / 1024);
  }
  if (scrapy != best.end()) {
    std::printf("  Scrapy          %7.3f s  %7.1f us CPU per page  peak RSS %.1f MiB\n", scrapy->second.cpu_seconds,
                scrapy->second.cpu_seconds / kPages * 1e6, static_cast<double>(scrapy->second.max_rss_kib) / 1024);
  } else {
    std::printf("  Scrapy          (the spider did not run: no comparison)\n");
  }
  if (ours != best.end() && scrapy != best.end()) {
    std::printf("  ratio           %.1f (Scrapy's CPU per page / qindrel-harvest's)\n",
                scrapy->second.cpu_seconds / ours->second.cpu_seconds);
  }
  if (ours != best.end() && many != best.end()) {
    std::printf("  qindrel-harvest peak RSS: %.1f MiB at %d pages, %.1f MiB at 10,000 pages\n",
                static_cast<double>(ours->second.max_rss_kib) / 1024, kPages,
                static_cast<double>(many->second.max_rss_kib) / 1024);
  }
  // Both wrote the last run of kPages; the files should hold the same rows.
  if (ours != best.end() && scrapy != best.end()) {
    Harvest(Client::kQindrel, kPages);
    const std::vector<std::string> rows = SerialsAndRows(OutputFile(Client::kQindrel));
    std::printf("  same serials and row texts from both: %s (%zu rows)\n",
                rows == SerialsAndRows(OutputFile(Client::kScrapy)) ? "yes" : "NO", rows.size());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  char dir_template[] = "/tmp/qindrel-harvest-bench-XXXXXX";
  if (mkdtemp(dir_template) == nullptr) return 1;
  work_dir = dir_template;
  {
    SearchPageServer page_server(qindrel::bench::RealisticPage(54));
    server = &page_server;
    benchmark::RunSpecifiedBenchmarks();
    PrintComparison();
    server = nullptr;
  }
  benchmark::Shutdown();
  std::filesystem::remove_all(work_dir);
  return 0;
}
