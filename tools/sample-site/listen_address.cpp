/*
 * Splits a listen address into host and port, leaving the port at 80 when the text names none.
 */
#include "listen_address.h"

#include <charconv>

namespace qindrel::sample_site {

std::optional<ListenAddress> ParseListenAddress(std::string_view text) {
  ListenAddress address;
  std::string_view rest;
  if (text.starts_with('[')) {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    address.host = text.substr(1, close - 1);
    rest = text.substr(close + 1);
  } else {
    // Without brackets the first colon splits, so "::1" leaves an empty host and is refused, while
    // "[::1]:8080" gives host "::1".
    const size_t colon = text.find(':');
    address.host = text.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
  }
  if (address.host.empty()) return std::nullopt;
  if (rest.empty()) return address;
  if (!rest.starts_with(':') || rest.size() == 1) return std::nullopt;
  rest.remove_prefix(1);
  const std::from_chars_result read = std::from_chars(rest.data(), rest.data() + rest.size(), address.port);
  // from_chars accepts a leading minus, so "-1" parses here and the range check refuses it; 0
  // passes.
  if (read.ec != std::errc() || read.ptr != rest.data() + rest.size() || address.port < 0 || address.port > 65535) {
    return std::nullopt;
  }
  return address;
}

}  // namespace qindrel::sample_site
