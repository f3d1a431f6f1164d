/*
 * Runs a cpp-httplib server on a loopback address for tests. Each GET, whatever its path, is
 * copied into a SeenRequest, recorded under the mutex, passed to the test's handler, and the
 * handler's Reply is written back. The public constructors differ only in server kind (plain or
 * TLS), scheme and address; all go through the private one, which binds a free port and then runs
 * the accept loop on its own thread. The destructor waits until that loop has started or ended
 * before stopping it and joining the thread.
 */
#include "support/loopback_site.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace qindrel::test {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  // std::ranges::equal also fails on a length mismatch, so "content-type" matches "Content-Type"
  // but "Content-Types" does not; the unsigned char parameters keep bytes above 127 in range for
  // tolower.
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

SeenRequest Seen(const httplib::Request& request) {
  SeenRequest seen{request.method, request.target, request.version, {}, request.remote_port};
  for (const auto& header : request.headers) seen.headers.emplace_back(header.first, header.second);
  return seen;
}

void Answer(const Reply& reply, httplib::Response& response) {
  response.status = reply.status;
  // Content-Type is held back from set_header and handed to set_content, which sets that header
  // itself; if a reply lists it twice, the last one wins.
  std::string content_type = "text/html; charset=utf-8";
  for (const auto& [name, value] : reply.headers) {
    if (SameName(name, "Content-Type")) {
      content_type = value;
    } else {
      response.set_header(name, value);
    }
  }
  response.set_content(reply.body, content_type);
}

LoopbackSite::Handler ServePages(std::map<std::string, Reply> pages) {
  return [pages = std::move(pages)](const SeenRequest& request) {
    // "/a?b=1" is looked up as "/a"; without a '?', find gives npos and substr keeps the whole
    // target.
    const std::string path = request.target.substr(0, request.target.find('?'));
    const auto page = pages.find(path);
    // A 404 carries no headers, so Answer still labels its empty body text/html.
    return page == pages.end() ? Reply{404, {}, {}} : page->second;
  };
}

}  // namespace

std::string SeenRequest::Header(std::string_view name) const {
  // An absent header and one sent with an empty value both give "".
  const auto found = std::ranges::find_if(headers, [&](const auto& h) { return SameName(h.first, name); });
  return found == headers.end() ? std::string() : found->second;
}

std::unique_ptr<httplib::Server> TlsServer(const TlsFiles& tls) {
  auto server = std::make_unique<httplib::SSLServer>(tls.certificate.c_str(), tls.key.c_str());
  // Throwing here fails the test when the site is built, not at its first https request.
  if (!server->is_valid()) throw std::runtime_error("loopback site: the certificate or key is not usable");
  return server;
}

LoopbackSite::LoopbackSite(Handler handler) : LoopbackSite(std::make_unique<httplib::Server>(), "http", std::move(handler)) {}

LoopbackSite::LoopbackSite(Handler handler, const TlsFiles& tls)
    : LoopbackSite(TlsServer(tls), "https", std::move(handler)) {}

LoopbackSite::LoopbackSite(Handler handler, std::string address)
    : LoopbackSite(std::make_unique<httplib::Server>(), "http", std::move(handler), std::move(address)) {}

LoopbackSite::LoopbackSite(std::unique_ptr<httplib::Server> server, std::string scheme, Handler handler,
                           std::string address)
    : server_(std::move(server)), scheme_(std::move(scheme)), address_(std::move(address)) {
  // The lambda captures this, so the destructor's join must come before the members go away.
  server_->Get(".*", [this, handler = std::move(handler)](const httplib::Request& request,
                                                          httplib::Response& response) {
    SeenRequest seen = Seen(request);
    {
      // The lock covers only the push, so Requests() on the test thread is not held up while the
      // handler runs.
      const std::lock_guard lock(mutex_);
      requests_.push_back(seen);
    }
    Answer(handler(seen), response);
  });
  // bind_to_any_port lets the system choose a free port on address_ and returns it; a value of
  // zero or less means the bind failed, for example on an address this machine does not have.
  port_ = server_->bind_to_any_port(address_);
  if (port_ <= 0) throw std::runtime_error("loopback site: cannot bind " + address_);
  // The socket listens from here on; connections wait in its backlog until the loop runs.
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    // Set after the loop returns, so the destructor stops waiting even if is_running() was never
    // seen true.
    finished_ = true;
  });
}

LoopbackSite::LoopbackSite(std::map<std::string, Reply> pages) : LoopbackSite(ServePages(std::move(pages))) {}

LoopbackSite::~LoopbackSite() {
  // stop() does nothing before the accept loop has started, which would leave join() waiting.
  while (!server_->is_running() && !finished_) std::this_thread::yield();
  server_->stop();
  thread_.join();
}

std::string LoopbackSite::HostPort() const { return address_ + ":" + std::to_string(port_); }

std::string LoopbackSite::Url(std::string_view target) const {
  return scheme_ + "://" + HostPort() + std::string(target);
}

std::vector<SeenRequest> LoopbackSite::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

}  // namespace qindrel::test
