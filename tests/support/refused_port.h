#pragma once

#include <string>
#include <string_view>

namespace qindrel::test {

// A loopback port that refuses every connection: bound, so nobody else gets it, but not listening.
class RefusedPort {
 public:
  RefusedPort();
  ~RefusedPort();
  RefusedPort(const RefusedPort&) = delete;
  RefusedPort& operator=(const RefusedPort&) = delete;

  // "http://127.0.0.1:<port>" followed by `target`.
  std::string Url(std::string_view target) const;

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace qindrel::test
