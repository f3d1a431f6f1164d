// The bundled sample site: answers the program's search requests so that the programs can
// harvest without reaching any real site.
//
//   qindrel-sample-site [host:port]     (default: the build's site host; port 0 takes a free one)
//   qindrel-sample-site --socket PATH   (a Unix socket, as the programs start it)
//
// Prints the address it serves on its first line of output. Ends on SIGTERM, SIGINT or SIGHUP;
// on loopback also when the process that started it ends, on a socket when its standard input
// ends (the programs hold the other end of that pipe for as long as they run).

#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "listen_address.h"
#include "process_name.h"
#include "search_path.h"
#include "site_answer.h"
#include "stop_with_parent.h"

namespace {

using qindrel::sample_site::ListenAddress;

void ServeSite(httplib::Server& server) {
  // The head and the body go out in two writes: without this, a client that keeps the
  // connection waits for its own delayed acknowledgement before the body comes.
  server.set_tcp_nodelay(true);
  server.Get(".*", [](const httplib::Request& request, httplib::Response& response) {
    // A test may reach the site as the program's proxy, so that the program's own host is kept.
    const qindrel::sample_site::SiteAnswer answer =
        qindrel::sample_site::AnswerPath(qindrel::sample_site::OriginPath(request.path));
    response.status = answer.status;
    if (!answer.cookie.empty()) response.set_header("Set-Cookie", answer.cookie);
    response.set_content(answer.html, "text/html; charset=utf-8");
  });
}

int Bind(httplib::Server& server, const ListenAddress& address) {
  if (address.port == 0) return server.bind_to_any_port(address.host);
  return server.bind_to_port(address.host, address.port) ? address.port : -1;
}

// Where the site listens: a loopback address, or a Unix socket.
struct Listen {
  std::optional<ListenAddress> address;
  std::string socket;
};

std::optional<Listen> ReadCommandLine(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--socket" && argv[2][0] == '/') return Listen{std::nullopt, argv[2]};
  if (argc > 2) return std::nullopt;
  std::optional<ListenAddress> address = qindrel::sample_site::ParseListenAddress(argc == 2 ? argv[1] : QINDREL_SITE_HOST);
  if (!address) return std::nullopt;
  return Listen{std::move(address), {}};
}

// The site ends once every holder of the pipe on its standard input has closed it, which is
// when the program that started it has ended, however it ended.
void StopWhenInputEnds() {
  std::thread([] {
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    ::kill(::getpid(), SIGTERM);
  }).detach();
}

// The device and inode of a socket file, to remove it at the end only if it is still ours.
std::optional<std::pair<dev_t, ino_t>> SocketIdentity(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return std::nullopt;
  return std::pair(info.st_dev, info.st_ino);
}

}  // namespace

int main(int argc, char** argv) {
  qindrel::sample_site::NameProcess("qindrel-sample-site");
  const std::optional<Listen> listen = ReadCommandLine(argc, argv);
  if (!listen) {
    std::fprintf(stderr, "usage: %s [host:port]   (default %s)\n       %s --socket /PATH\n", argv[0],
                 QINDREL_SITE_HOST, argv[0]);
    return 2;
  }

  // Blocked before any thread starts, so every thread inherits the mask and the stop
  // signals reach only the sigwait below.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  for (const int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stop_signals, s);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a client that leaves mid-answer must not end the site

  httplib::Server server;
  ServeSite(server);
  std::optional<std::pair<dev_t, ino_t>> socket_file;
  if (listen->address) {
    qindrel::sample_site::StopWithParent(SIGTERM);
    const ListenAddress& address = *listen->address;
    const int port = Bind(server, address);
    if (port <= 0) {
      std::fprintf(stderr, "qindrel-sample-site: cannot listen on %s:%d\n", address.host.c_str(), address.port);
      return 1;
    }
    const bool v6 = address.host.find(':') != std::string::npos;
    std::printf("qindrel-sample-site: serving http://%s%s%s:%d/\n", v6 ? "[" : "", address.host.c_str(), v6 ? "]" : "",
                port);
  } else {
    StopWhenInputEnds();
    // A socket left by a site that ended without removing it would refuse the bind; whoever
    // starts the site has made sure that nothing answers there.
    if (SocketIdentity(listen->socket)) ::unlink(listen->socket.c_str());
    server.set_address_family(AF_UNIX);
    if (!server.bind_to_port(listen->socket, 80)) {
      std::fprintf(stderr, "qindrel-sample-site: cannot listen on %s\n", listen->socket.c_str());
      return 1;
    }
    socket_file = SocketIdentity(listen->socket);
    std::printf("qindrel-sample-site: serving on %s\n", listen->socket.c_str());
  }
  std::fflush(stdout);

  std::atomic<bool> finished = false;
  std::thread loop([&] {
    server.listen_after_bind();
    finished = true;
  });
  int received = 0;
  sigwait(&stop_signals, &received);
  // stop() does nothing before the accept loop has started.
  while (!server.is_running() && !finished) std::this_thread::yield();
  server.stop();
  loop.join();
  // Removed only while it is still this site's: a site started after this one ended answering
  // may have put its own socket there.
  if (socket_file && SocketIdentity(listen->socket) == socket_file) ::unlink(listen->socket.c_str());
  return 0;
}
