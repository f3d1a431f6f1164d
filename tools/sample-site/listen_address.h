#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qindrel::sample_site {

struct ListenAddress {
  std::string host;
  int port = 80;  // 0: any free port
};

// "host", "host:port" or "[v6-address]:port"; nothing when the text is no such address.
std::optional<ListenAddress> ParseListenAddress(std::string_view text);

}  // namespace qindrel::sample_site
