/*
 * Decides whether an address text lies in a loopback, private, link-local or similar range by
 * parsing it as IPv4 or IPv6 and testing prefix blocks; text that parses as neither counts as
 * local.
 */
#include "harvest/address_scope.h"

#include <arpa/inet.h>

#include <array>
#include <cstdint>
#include <string>

namespace qindrel::harvest {
namespace {

bool IsLocalIpv4(std::uint32_t address) {
  struct Block {
    std::uint32_t base;
    int bits;
  };
  static constexpr std::array<Block, 7> kLocal = {{
      {0x00000000, 8},   // 0.0.0.0/8, "this host"
      {0x0A000000, 8},   // 10.0.0.0/8
      {0x64400000, 10},  // 100.64.0.0/10, shared address space
      {0x7F000000, 8},   // 127.0.0.0/8, loopback
      {0xA9FE0000, 16},  // 169.254.0.0/16, link-local
      {0xAC100000, 12},  // 172.16.0.0/12
      {0xC0A80000, 16},  // 192.168.0.0/16
  }};
  for (const Block& block : kLocal) {
    if ((address >> (32 - block.bits)) == (block.base >> (32 - block.bits))) return true;
  }
  return false;
}

bool IsLocalIpv6(const std::array<unsigned char, 16>& a) {
  static constexpr std::array<unsigned char, 12> kMappedIpv4 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  bool leading_zeros = true;
  // Checks the first 15 bytes; byte 15 then tells :: (0) from ::1 (1).
  for (int i = 0; i < 15; ++i) leading_zeros = leading_zeros && a[i] == 0;
  if (leading_zeros && a[15] <= 1) return true;  // :: and ::1
  // ::ffff:a.b.c.d carries an IPv4 address in its last four bytes, which the IPv4 blocks judge.
  if (std::equal(kMappedIpv4.begin(), kMappedIpv4.end(), a.begin())) {
    return IsLocalIpv4(static_cast<std::uint32_t>(a[12]) << 24 | a[13] << 16 | a[14] << 8 | a[15]);
  }
  return (a[0] & 0xFE) == 0xFC ||                   // fc00::/7, unique local
         (a[0] == 0xFE && (a[1] & 0xC0) == 0x80);  // fe80::/10, link-local
}

}  // namespace

bool IsLocalAddress(std::string_view address) {
  const std::string text(address);
  in_addr v4{};
  if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) return IsLocalIpv4(ntohl(v4.s_addr));
  std::array<unsigned char, 16> v6{};
  if (::inet_pton(AF_INET6, text.c_str(), v6.data()) == 1) return IsLocalIpv6(v6);
  return true;
}

}  // namespace qindrel::harvest
