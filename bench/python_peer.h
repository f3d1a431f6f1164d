#pragma once

// The same job done by a short Python 3 script, run on the same bytes in the same benchmark
// run: read the body as UTF-8, keep it as GB18030, take the title prefix and one row per
// address. The script times itself, best of a number of runs, as the C++ side does.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "harvest/page_rows.h"

extern char** environ;

namespace qindrel::bench {

inline constexpr char kPythonPeer[] = R"(
import re, sys, time, urllib.request
title_re = re.compile(r'<title>(.*?)</title>', re.I | re.M)
address_re = re.compile(r'<span class="addr">(.*?)</span>', re.I | re.M)
def rows(body):
    text = body.decode('utf-8')
    page = text.encode('gb18030')
    title = title_re.search(text)
    prefix = title.group(1).encode('gb18030')[:10] if title else b''
    return page, [prefix + address.encode('gb18030') for address in address_re.findall(text)]
def fetch(url):
    with urllib.request.urlopen(url) as response:
        return response.read()
mode, source, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
body = open(source, 'rb').read() if mode == 'page' else None
best = None
for _ in range(runs):
    start = time.perf_counter()
    result = rows(body if mode == 'page' else fetch(source))
    took = time.perf_counter() - start
    best = took if best is None or took < best else best
print(best, len(result[1]))
)";

struct PeerResult {
  double seconds;  // best of the runs
  int rows;
};

// Runs the peer in `mode` "page" (source: a file holding the body) or "fetch" (source: a URL).
// Nothing when python3 cannot be run.
inline std::optional<PeerResult> RunPythonPeer(const std::string& mode, const std::string& source, int runs) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string count = std::to_string(runs);
  // Isolated (-I): nothing from the working directory or the user's site is imported.
  const char* argv[] = {"python3", "-I", "-c", kPythonPeer, mode.c_str(), source.c_str(), count.c_str(), nullptr};
  pid_t child = 0;
  const bool started = posix_spawnp(&child, "python3", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string printed;
  char buffer[256];
  for (ssize_t got; started && (got = read(out[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, static_cast<size_t>(got));
  close(out[0]);
  int status = 0;
  if (!started || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  PeerResult result{};
  std::istringstream(printed) >> result.seconds >> result.rows;
  return result;
}

// Prints the peer's time beside `ours` (seconds) and their ratio, or why there is none.
inline void PrintPeerComparison(const std::optional<PeerResult>& peer, double ours) {
  if (!peer) {
    std::printf("  Python  (python3 could not be run: no comparison)\n");
    return;
  }
  std::printf("  Python  %.3f ms (%d rows)\n  ratio   %.2f (Python time / Qindrel time)\n", peer->seconds * 1e3,
              peer->rows, peer->seconds / ours);
}

// The rows of one page as the list gets them: the title prefix before each address, GB18030.
inline int RowCount(const harvest::PageRows& page) {
  const text::AnsiText prefix = text::AnsiText::FromUtf8(page.title_prefix);
  std::vector<text::AnsiText> rows;
  for (const std::string& address : page.addresses) rows.push_back(prefix + text::AnsiText::FromUtf8(address));
  return static_cast<int>(rows.size());
}

// The best of `runs` timings of `job`, in seconds; `prepare` runs untimed before each, and
// what it returns is handed to `job`.
template <class Prepare, class Job>
double BestSeconds(int runs, Prepare prepare, Job job) {
  double best = 1e9;
  for (int run = 0; run < runs; ++run) {
    auto input = prepare();
    const auto start = std::chrono::steady_clock::now();
    job(std::move(input));
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

template <class Job>
double BestSeconds(int runs, Job job) {
  return BestSeconds(runs, [] { return 0; }, [&job](int) { job(); });
}

}  // namespace qindrel::bench
