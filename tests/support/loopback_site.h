#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace qindrel::test {

// One request as the site saw it.
struct SeenRequest {
  std::string method;
  std::string target;  // path and query, as sent
  std::string version;
  std::vector<std::pair<std::string, std::string>> headers;
  int client_port = 0;  // one per connection: requests that share it came on one connection

  // The value of the first header called `name` (any case), or "" when there is none.
  std::string Header(std::string_view name) const;
};

struct Reply {
  int status = 200;
  std::string body;
  // Sent as given; a Content-Type here replaces the default "text/html; charset=utf-8".
  std::vector<std::pair<std::string, std::string>> headers;
};

// A certificate and its key, each in a PEM file.
struct TlsFiles {
  std::string certificate;
  std::string key;
};

// A real HTTP server on 127.0.0.1 at a free port, answering on its own thread until it is
// destroyed. It records every request, so tests can check what a client asked for.
class LoopbackSite {
 public:
  using Handler = std::function<Reply(const SeenRequest&)>;

  explicit LoopbackSite(Handler handler);
  // The same over TLS (https), with that certificate.
  LoopbackSite(Handler handler, const TlsFiles& tls);
  // The same on another IPv4 address of this machine: one that a test gave the loopback device
  // of a network namespace of its own.
  LoopbackSite(Handler handler, std::string address);
  // Serves each page at its exact path (the query is ignored) and 404 with an empty body elsewhere.
  explicit LoopbackSite(std::map<std::string, Reply> pages);
  ~LoopbackSite();
  LoopbackSite(const LoopbackSite&) = delete;
  LoopbackSite& operator=(const LoopbackSite&) = delete;

  // "<address>:<port>", the form the program takes as its site host.
  std::string HostPort() const;
  // "http://<address>:<port>" (https for a TLS site) followed by `target`.
  std::string Url(std::string_view target) const;
  std::vector<SeenRequest> Requests() const;

 private:
  LoopbackSite(std::unique_ptr<httplib::Server> server, std::string scheme, Handler handler,
               std::string address = "127.0.0.1");

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  std::string address_;
  int port_ = 0;
  std::atomic<bool> finished_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<SeenRequest> requests_;
};

}  // namespace qindrel::test
