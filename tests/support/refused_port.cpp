/*
 * Binds a TCP socket to a system-chosen loopback port without listening, so connections there are
 * refused while no other socket can take the port; the port is freed when the object goes.
 */
#include "support/refused_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace qindrel::test {

RefusedPort::RefusedPort() : socket_(socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // With sin_port zero the system picks the port; getsockname reads back which one.
  if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (socket_ >= 0) close(socket_);
    throw std::runtime_error("refused port: cannot bind 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
}

RefusedPort::~RefusedPort() { close(socket_); }

std::string RefusedPort::Url(std::string_view target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

}  // namespace qindrel::test
