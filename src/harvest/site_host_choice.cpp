/*
 * Checks host text for the site-host form and picks the host in force: the environment variable
 * when it passes, else the built-in host, with a flag when a value was refused. A bracketed
 * address admits only hex digits, colons and dots; a plain name admits only letters, digits, dots
 * and hyphens. Either may end in a colon and a port.
 */
#include "harvest/site_host_choice.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "harvest/search_url.h"
#include "harvest/site_host.h"

namespace qindrel::harvest {
namespace {

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool IsAddressV6Character(char c) {
  return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || (c >= '0' && c <= '9') || c == ':' || c == '.';
}

bool IsPort(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return false;
  int port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // Example: "8080" passes; "65536" and "0" parse but fall outside the range; "80a" leaves end
  // short of the text.
  return error == std::errc() && end == digits.data() + digits.size() && port >= 1 && port <= 65535;
}

}  // namespace

bool IsSiteHost(std::string_view text) {
  std::string_view rest;
  if (text.starts_with('[')) {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return false;
    // Example: "[::1]:8080" gives address "::1" and rest ":8080".
    const std::string_view address = text.substr(1, close - 1);
    if (address.empty() || !std::ranges::all_of(address, IsAddressV6Character)) return false;
    rest = text.substr(close + 1);
  } else {
    const size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    if (name.empty() || !std::ranges::all_of(name, IsNameCharacter)) return false;
    // Without a colon rest is empty; with one it keeps the colon, so "host:" fails on an empty
    // port.
    rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
  }
  return rest.empty() || (rest.front() == ':' && IsPort(rest.substr(1)));
}

SiteHostChoice ChooseSiteHost(const char* variable_value) {
  // An unset or empty variable is no refusal, so rejected_variable stays false.
  if (variable_value == nullptr || *variable_value == '\0') return {std::string(DefaultSiteHost()), false};
  if (!IsSiteHost(variable_value)) return {std::string(DefaultSiteHost()), true};
  return {variable_value, false};
}

SiteHostChoice SiteHostFromEnvironment() { return ChooseSiteHost(std::getenv(kSiteHostVariable)); }

bool IsSampleSiteHost(std::string_view host) { return host == kSampleSiteHost; }

}  // namespace qindrel::harvest
