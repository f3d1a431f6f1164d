/*
 * Serves scripted raw bytes from one background thread. The constructor binds a system-chosen
 * loopback port and opens a wake pipe; Serve accepts connections one at a time, reads each request
 * head and writes the chosen RawReply. Every blocking wait goes through Wait, which also watches
 * the pipe, so the destructor's single byte ends the thread wherever it is waiting. The request
 * heads and counters are shared with the test thread under mutex_.
 */
#include "support/raw_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace qindrel::test {

RawHttpServer::RawHttpServer(std::vector<RawReply> replies) : replies_(std::move(replies)) {
  if (replies_.empty()) throw std::invalid_argument("raw server: no reply to give");
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The zeroed sin_port asks the system for a free port, which getsockname reads back.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 || pipe(wake_) != 0) {
    if (listener_ >= 0) close(listener_);
    throw std::runtime_error("raw server: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

RawHttpServer::~RawHttpServer() {
  const char stop = 0;
  (void)!write(wake_[1], &stop, 1);
  thread_.join();
  // Closed only after the join, so the serving thread never uses a closed descriptor.
  close(listener_);
  close(wake_[0]);
  close(wake_[1]);
}

std::string RawHttpServer::Url(std::string_view target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

std::vector<std::string> RawHttpServer::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

int RawHttpServer::Connections() const {
  const std::lock_guard lock(mutex_);
  return connections_;
}

std::size_t RawHttpServer::BytesSent() const {
  const std::lock_guard lock(mutex_);
  return bytes_sent_;
}

// True when `fd` is ready for `events` (or its peer left); false when the server is stopping.
bool RawHttpServer::Wait(int fd, short events) const {
  pollfd watched[2] = {{fd, events, 0}, {wake_[0], POLLIN, 0}};
  while (poll(watched, 2, -1) < 0) continue;  // interrupted by a signal: wait on
  // The pipe takes priority: even when fd is ready, a readable pipe gives false. A peer hang-up
  // shows in revents and gives true, so the caller's recv or send sees it.
  return watched[1].revents == 0;
}

bool RawHttpServer::ReadHead(int connection, std::string& head) const {
  char buffer[4096];
  // Bytes after the blank line, such as a body, stay in head; a head cut short is still recorded.
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (!Wait(connection, POLLIN)) return false;
    const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    head.append(buffer, static_cast<size_t>(got));
  }
  return true;
}

void RawHttpServer::Serve() {
  for (size_t served = 0; Wait(listener_, POLLIN); ++served) {
    const int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    {
      const std::lock_guard lock(mutex_);
      ++connections_;
    }
    // served counts passes through the loop; with two replies, the second and every later pass
    // take replies[1].
    const RawReply& reply = replies_[std::min(served, replies_.size() - 1)];
    std::string head;
    const bool complete = ReadHead(connection, head);
    {
      const std::lock_guard lock(mutex_);
      requests_.push_back(head);
    }
    const bool dripping = reply.drip.count() > 0;
    // Nothing is sent when the head was never complete.
    bool open = complete;
    // False when the server is stopping.
    const auto send_all = [&](const std::string& bytes) {
      for (size_t sent = 0; open && sent < bytes.size();) {
        // Every byte after the first waits one interval: 3 bytes at 100 ms take about 200 ms.
        if (dripping && sent > 0) std::this_thread::sleep_for(reply.drip);
        const size_t piece = dripping ? 1 : bytes.size() - sent;
        // A client that stops reading must not keep the server from stopping.
        if (!Wait(connection, POLLOUT)) return false;
        // MSG_DONTWAIT keeps send from blocking where the wake pipe cannot reach it; MSG_NOSIGNAL
        // turns a departed client into an error instead of a SIGPIPE that would end the test
        // process.
        const ssize_t put = send(connection, bytes.data() + sent, piece, MSG_NOSIGNAL | MSG_DONTWAIT);
        // The buffer filled after poll reported room: wait again.
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        open = put > 0;  // otherwise the client has gone
        if (!open) break;
        sent += static_cast<size_t>(put);
        const std::lock_guard lock(mutex_);
        bytes_sent_ += static_cast<size_t>(put);
      }
      // Also true when the client left; open tells the callers that apart.
      return true;
    };
    bool serving = send_all(reply.bytes);
    while (serving && open && !reply.repeat.empty()) serving = send_all(reply.repeat);
    char ignored[512];
    // Reads and discards until the client closes (recv gives 0) or the server stops.
    while (serving && complete && reply.hold_open && Wait(connection, POLLIN) &&
           recv(connection, ignored, sizeof ignored, 0) > 0) {
    }
    close(connection);
  }
}

}  // namespace qindrel::test
