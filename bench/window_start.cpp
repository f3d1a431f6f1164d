// The window's start beside a bare Qt window of the same kinds of widget (the team's
// bare_qt.cpp): each is started in turn on one X server, alternating, and timed from the start
// of its process to its window being mapped; its resident memory is read two seconds later,
// when it is idle. Medians of the rounds, and their ratios.
//
//   <build dir>/bench/window_start_bench [rounds]   (a Release build; Xvfb, or DISPLAY=:N to use
//                                                    a running X server)

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A process started with its output to /dev/null, ended and reaped with the object.
class Child {
 public:
  Child(std::vector<std::string> argv, const std::vector<std::string>& environment) {
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    std::vector<std::string> env_strings = environment;
    std::vector<char*> env;
    for (std::string& entry : env_strings) env.push_back(entry.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// Resident memory of a process, in MiB.
double ResidentMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

// An X server of our own (Xvfb), or the one DISPLAY names.
class XServer {
 public:
  XServer() {
    if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != '\0') {
      display_ = display;
      return;
    }
    int ready[2];
    if (pipe(ready) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string fd = std::to_string(ready[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr};
    const bool started = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    std::string number;
    char c = 0;
    while (started && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~XServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Watches the root window for top-level windows being mapped.
class MapWatcher {
 public:
  explicit MapWatcher(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(connection_) != 0) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    ok_ = true;
  }
  ~MapWatcher() { xcb_disconnect(connection_); }
  MapWatcher(const MapWatcher&) = delete;
  MapWatcher& operator=(const MapWatcher&) = delete;

  bool Ok() const { return ok_; }

  // The moment the next managed top-level window is mapped; nothing within `limit`.
  std::optional<Clock::time_point> NextMap(std::chrono::seconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                            reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect == 0;
        std::free(event);
        if (mapped) return Clock::now();
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::nullopt;
  }

  // Drops whatever arrived meanwhile (the last window's unmapping).
  void Drain() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
  }

 private:
  xcb_connection_t* connection_;
  bool ok_ = false;
};

struct Sample {
  double start_ms;
  double idle_mib;
};

std::optional<Sample> StartOnce(const std::string& program, const std::string& display, MapWatcher& watcher) {
  watcher.Drain();
  std::vector<std::string> environment = {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb",
                                          "HOME=" + std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp")};
  if (const char* path = std::getenv("PATH")) environment.push_back(std::string("PATH=") + path);
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) environment.push_back(std::string("XDG_RUNTIME_DIR=") + runtime);
  const Clock::time_point start = Clock::now();
  Child child({program}, environment);
  if (child.Pid() <= 0) return std::nullopt;
  const std::optional<Clock::time_point> mapped = watcher.NextMap(std::chrono::seconds(20));
  if (!mapped) return std::nullopt;
  std::this_thread::sleep_for(std::chrono::seconds(2));
  return Sample{std::chrono::duration<double, std::milli>(*mapped - start).count(), ResidentMiB(child.Pid())};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  XServer server;
  if (server.Display().empty()) {
    std::fprintf(stderr, "window_start_bench: no X server (install xvfb, or set DISPLAY)\n");
    return 1;
  }
  MapWatcher watcher(server.Display());
  if (!watcher.Ok()) {
    std::fprintf(stderr, "window_start_bench: cannot watch %s\n", server.Display().c_str());
    return 1;
  }
  const std::string programs[2] = {QINDREL_WINDOW, QINDREL_BARE_QT};
  std::vector<double> start_ms[2];
  std::vector<double> idle_mib[2];
  // One start of each before the rounds, so that both find the files they read in the cache.
  for (const std::string& program : programs) StartOnce(program, server.Display(), watcher);
  for (int round = 0; round < rounds; ++round) {
    for (int k = 0; k < 2; ++k) {
      const int which = round % 2 == 0 ? k : 1 - k;  // alternating which goes first
      const std::optional<Sample> sample = StartOnce(programs[which], server.Display(), watcher);
      if (!sample) {
        std::fprintf(stderr, "window_start_bench: %s showed no window\n", programs[which].c_str());
        return 1;
      }
      start_ms[which].push_back(sample->start_ms);
      idle_mib[which].push_back(sample->idle_mib);
    }
  }
  const double ours = Median(start_ms[0]);
  const double bare = Median(start_ms[1]);
  std::printf("Start to window mapped on %s, median of %d rounds, alternating:\n", server.Display().c_str(), rounds);
  std::printf("  qindrel  %6.1f ms (%.1f to %.1f)  idle RSS %.1f MiB\n", ours,
              *std::min_element(start_ms[0].begin(), start_ms[0].end()),
              *std::max_element(start_ms[0].begin(), start_ms[0].end()), Median(idle_mib[0]));
  std::printf("  bare Qt  %6.1f ms (%.1f to %.1f)  idle RSS %.1f MiB\n", bare,
              *std::min_element(start_ms[1].begin(), start_ms[1].end()),
              *std::max_element(start_ms[1].begin(), start_ms[1].end()), Median(idle_mib[1]));
  std::printf("  ratio    %.2f (start time); idle memory %+.1f MiB\n", ours / bare,
              Median(idle_mib[0]) - Median(idle_mib[1]));
  return 0;
}
