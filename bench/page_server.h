#pragma once

#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

namespace qindrel::bench {

// A loopback HTTP server that answers every GET with one page, on its own thread until it is
// destroyed. Its address also serves as a proxy: a request for any URL gets the page.
class PageServer {
 public:
  explicit PageServer(std::string page) : page_(std::move(page)) {
    server_.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(page_, "text/html; charset=utf-8");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      finished_ = true;
    });
  }
  ~PageServer() {
    // stop() does nothing before the accept loop has started, which would leave join() waiting.
    while (!server_.is_running() && !finished_) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  // "http://127.0.0.1:<port>" followed by `target`.
  std::string Url(const std::string& target = "") const {
    return "http://127.0.0.1:" + std::to_string(port_) + target;
  }
  std::size_t PageSize() const { return page_.size(); }

 private:
  std::string page_;
  httplib::Server server_;
  int port_ = 0;
  std::atomic<bool> finished_ = false;
  std::thread thread_;
};

}  // namespace qindrel::bench
