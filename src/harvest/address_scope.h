#pragma once

#include <string_view>

namespace qindrel::harvest {

// Whether a numeric IPv4 or IPv6 address (as libcurl reports the one it connected to) is in a
// range that stays on this machine or a network behind it: loopback, private, shared
// (carrier-grade NAT), link-local, unique-local or unspecified. Judged by the ranges alone: a
// public address that this machine holds is not told apart. Text that is no address counts as
// local, so that a check against it refuses rather than lets through.
bool IsLocalAddress(std::string_view address);

}  // namespace qindrel::harvest
