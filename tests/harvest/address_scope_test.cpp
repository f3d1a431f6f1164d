/*
 * Checks IsLocalAddress on IPv4 and IPv6 literals. Loopback, private, link-local, 100.64/10,
 * unspecified, fc00::/7 and IPv4-mapped forms of these count as local. Addresses outside those
 * ranges count as Internet addresses.
 */
#include "harvest/address_scope.h"

#include <gtest/gtest.h>

namespace qindrel::harvest {
namespace {

TEST(IsLocalAddress, TellsThisMachineAndItsNetworksFromTheInternet) {
  struct Case {
    const char* address;
    bool local;
  };
  const Case cases[] = {
      {"127.0.0.1", true},       {"127.255.0.9", true},   {"10.1.2.3", true},        {"172.16.0.1", true},
      {"172.31.255.255", true},  {"192.168.1.1", true},   {"169.254.169.254", true}, {"100.64.0.1", true},
      {"0.0.0.0", true},         {"::1", true},           {"::", true},              {"fe80::1", true},
      {"fd12:3456::1", true},    {"fc00::1", true},       {"::ffff:127.0.0.1", true}, {"::ffff:10.0.0.1", true},
      {"172.15.255.255", false}, {"172.32.0.0", false},   {"192.169.0.1", false},    {"100.128.0.1", false},
      {"198.51.100.7", false},   {"8.8.8.8", false},      {"11.0.0.1", false},       {"126.255.255.255", false},
      {"2001:db8::1", false},    {"fec0::1", false},      {"::ffff:8.8.8.8", false}, {"::2", false},
      // Not an address at all: refused rather than let through.
      {"", true},                {"localhost", true},     {"1.2.3", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLocalAddress(c.address), c.local) << c.address;
}

}  // namespace
}  // namespace qindrel::harvest
