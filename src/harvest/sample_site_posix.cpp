#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "harvest/http_client.h"
#include "harvest/sample_site.h"
#include "harvest/sample_site_directory.h"
#include "harvest/site_host_choice.h"

namespace qindrel::harvest {
namespace {

namespace fs = std::filesystem;

constexpr char kProgramName[] = "qindrel-sample-site";
// How long a started site has to say that it listens. It takes milliseconds; the rest is for a
// machine under load.
constexpr auto kStartWait = std::chrono::seconds(5);
// How long an ended site has to go before it is killed.
constexpr auto kEndWait = std::chrono::seconds(2);

// A file descriptor closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// A directory that no one but this user can enter or change: owned by the user, a real
// directory (no link), with no access for group or others.
bool IsPrivateDirectory(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The directory of the user's sample-site socket: under the runtime directory where the system
// gives one, else a folder of the user's own in /tmp (for root on a server, a job without a
// login session). Nothing where neither is private to the user.
std::optional<fs::path> SocketDirectory() {
  fs::path directory;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && fs::path(runtime).is_absolute() && IsPrivateDirectory(runtime)) {
    directory = fs::path(runtime) / "qindrel";
  } else {
    directory = "/tmp/qindrel-" + std::to_string(::geteuid());
  }
  ::mkdir(directory.c_str(), 0700);
  if (!IsPrivateDirectory(directory)) return std::nullopt;
  return directory;
}

bool FitsSocketAddress(const fs::path& path) { return path.native().size() < sizeof(sockaddr_un::sun_path); }

// Whether a server listens on the socket at `path`. Without waiting: a server that is stopped,
// with its queue of connections full, does not answer.
bool Answers(const fs::path& path) {
  const Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.Get() < 0 || !FitsSocketAddress(path)) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.native().size());
  return ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

// `fd` moved above the standard descriptors, where a program started without some of them got
// it: the site's standard input and output are set up by duplicating onto them, which would
// otherwise replace the program to run or keep a pipe's close-on-exec flag.
int AboveStandard(int fd) {
  if (fd > STDERR_FILENO) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  ::close(fd);
  return moved;
}

// The directory of the running program's executable, from the kernel's record of it.
fs::path ProgramDirectory() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error || !program.is_absolute() ? fs::path() : program.parent_path();
}

// The sample site's program, opened: the copy beside the running program (a build tree's),
// else the package's. As for the skin engine, only a regular file that root or this user owns
// and that no one else may write is taken.
Descriptor OpenProgram() {
  for (const fs::path& directory : {ProgramDirectory(), fs::path(kSampleSiteDirectory)}) {
    if (directory.empty()) continue;
    Descriptor fd(::open((directory / kProgramName).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (fd.Get() >= 0 && ::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode) &&
        (info.st_uid == 0 || info.st_uid == ::geteuid()) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
      return Descriptor(AboveStandard(fd.Release()));
    }
  }
  return Descriptor();
}

// Takes the lock on `fd` within `wait`: a program of the user's that holds it and has been
// stopped (Ctrl-Z) must not hold this one for good.
bool LockWithin(int fd, std::chrono::steady_clock::duration wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Reads from `fd` until a whole line came or the wait is over; true for a line.
bool ReadLine(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    char bytes[256];
    const ssize_t got = ::read(fd, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (std::memchr(bytes, '\n', static_cast<size_t>(got)) != nullptr) return true;
  }
}

}  // namespace

SampleSite::~SampleSite() { EndStarted(); }

void SampleSite::EndStarted() {
  if (life_fd_ >= 0) ::close(life_fd_);
  life_fd_ = -1;
  if (pid_ < 0) return;
  const auto deadline = std::chrono::steady_clock::now() + kEndWait;
  while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
}

std::string SampleSite::Socket() {
  const std::optional<fs::path> directory = SocketDirectory();
  if (!directory) return {};
  const fs::path socket = *directory / "sample-site.sock";
  if (!FitsSocketAddress(socket)) return {};
  if (Answers(socket)) return socket;

  // One program at a time starts the site; the others wait here and then find it answering.
  const fs::path lock_path = *directory / "sample-site.lock";
  const Descriptor lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.Get() < 0 || !LockWithin(lock.Get(), kStartWait)) return {};
  if (Answers(socket)) return socket;

  // A site of ours that no longer answers is gone for good.
  EndStarted();
  const Descriptor program = OpenProgram();
  int life[2];
  int ready[2];
  if (program.Get() < 0 || ::pipe2(life, O_CLOEXEC) != 0) return {};
  Descriptor life_read(AboveStandard(life[0]));
  Descriptor life_write(life[1]);
  if (::pipe2(ready, O_CLOEXEC) != 0) return {};
  Descriptor ready_read(ready[0]);
  Descriptor ready_write(AboveStandard(ready[1]));
  if (life_read.Get() < 0 || ready_write.Get() < 0) return {};

  // The site reads its standard input until every copy of the write end is closed, which
  // happens when this process ends however it ends; it tells on its standard output that it
  // listens. Its program is run through the descriptor it was checked on, so it cannot be
  // swapped in between.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, life_read.Get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&files, ready_write.Get(), STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const std::string executable = "/proc/self/fd/" + std::to_string(program.Get());
  std::string argument0 = kProgramName;
  std::string option = "--socket";
  std::string socket_argument = socket.native();
  char* argv[] = {argument0.data(), option.data(), socket_argument.data(), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, executable.c_str(), &files, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return {};
  pid_ = pid;
  life_fd_ = life_write.Release();
  life_read.Reset();
  ready_write.Reset();

  if (!ReadLine(ready_read.Get(), std::chrono::steady_clock::now() + kStartWait) || !Answers(socket)) {
    EndStarted();
    return {};
  }
  return socket;
}

void UseSampleSiteFor(std::string_view site_host, HttpClient& client, SampleSite& site) {
  if (IsSampleSiteHost(site_host)) client.SetLocalSocket([&site] { return site.Socket(); });
}

}  // namespace qindrel::harvest
