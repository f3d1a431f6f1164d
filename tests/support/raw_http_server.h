#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qindrel::test {

// What the raw server does on one connection once it has read the request head.
struct RawReply {
  std::string bytes;       // written exactly as given: broken bodies, lying lengths, anything
  bool hold_open = false;  // false: close at once; true: stay silent until the client leaves
  // When set, the bytes go out one at a time at this interval: a server that is slow without
  // ever stalling.
  std::chrono::milliseconds drip{0};
  // When set, sent again and again after `bytes` until the client leaves: a reply that never ends.
  std::string repeat = {};
};

// A bare TCP server on 127.0.0.1 for the cases a real HTTP server will not produce: a body
// cut short, a stall, a request to be seen byte for byte. Connections are served one at a
// time on a background thread, which stops in the destructor.
class RawHttpServer {
 public:
  // The n-th connection gets replies[n]; the last reply answers every later connection too.
  explicit RawHttpServer(std::vector<RawReply> replies);
  ~RawHttpServer();
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  // "http://127.0.0.1:<port>" followed by `target`.
  std::string Url(std::string_view target) const;
  // The request head of each connection, as received.
  std::vector<std::string> Requests() const;
  int Connections() const;
  // Bytes written to all connections so far.
  std::size_t BytesSent() const;

 private:
  void Serve();
  bool ReadHead(int connection, std::string& head) const;
  bool Wait(int fd, short events) const;

  std::vector<RawReply> replies_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};  // a pipe: a byte in it ends the serving thread
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  int connections_ = 0;
  std::size_t bytes_sent_ = 0;
  std::thread thread_;
};

}  // namespace qindrel::test
