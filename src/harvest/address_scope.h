#pragma once

#include <string_view>

namespace qindrel::harvest {

// Whether a numeric IPv4 or IPv6 address (as libcurl reports the one it connected to) belongs
// to this machine or a network behind it: loopback, private, shared (carrier-grade NAT),
// link-local, unique-local or unspecified. Text that is no address counts as local, so that
// a check against it refuses rather than lets through.
bool IsLocalAddress(std::string_view address);

}  // namespace qindrel::harvest
