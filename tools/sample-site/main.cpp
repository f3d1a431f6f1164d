// The bundled sample site: answers the program's search requests on loopback so that a
// fresh build can harvest without reaching any real site.
//
//   qindrel-sample-site [host:port]     (default: the build's site host; port 0 takes a free one)
//
// Prints the address it serves on its first line of output. Ends on SIGTERM, SIGINT or SIGHUP,
// and when the process that started it ends.

#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>

#include "listen_address.h"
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

}  // namespace

int main(int argc, char** argv) {
  const std::optional<ListenAddress> address =
      argc <= 2 ? qindrel::sample_site::ParseListenAddress(argc == 2 ? argv[1] : QINDREL_SITE_HOST) : std::nullopt;
  if (!address) {
    std::fprintf(stderr, "usage: %s [host:port]   (default %s)\n", argv[0], QINDREL_SITE_HOST);
    return 2;
  }

  // Blocked before any thread starts, so every thread inherits the mask and the stop
  // signals reach only the sigwait below.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  for (const int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stop_signals, s);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a client that leaves mid-answer must not end the site
  qindrel::sample_site::StopWithParent(SIGTERM);

  httplib::Server server;
  ServeSite(server);
  const int port = Bind(server, *address);
  if (port <= 0) {
    std::fprintf(stderr, "qindrel-sample-site: cannot listen on %s:%d\n", address->host.c_str(), address->port);
    return 1;
  }
  const bool v6 = address->host.find(':') != std::string::npos;
  std::printf("qindrel-sample-site: serving http://%s%s%s:%d/\n", v6 ? "[" : "", address->host.c_str(),
              v6 ? "]" : "", port);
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
  return 0;
}
