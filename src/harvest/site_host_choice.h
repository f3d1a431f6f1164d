#pragma once

#include <string>
#include <string_view>

namespace qindrel::harvest {

// The environment variable that sets the site host at run time.
inline constexpr char kSiteHostVariable[] = "QINDREL_SITE_HOST";

// Whether `text` can stand between "http://" and the path of a URL: a host name or an IPv4
// address, or an IPv6 address in brackets, with an optional ":port" (1 to 65535). Nothing in it
// can end the host part or add a user, a path, a query or a fragment. The build's
// QINDREL_SITE_HOST is held to the same rule.
bool IsSiteHost(std::string_view text);

// The site host in force, and whether the variable was refused.
struct SiteHostChoice {
  std::string host;
  // QINDREL_SITE_HOST held something that is no site host; `host` is then the built-in one.
  bool rejected_variable = false;
};

// The site host for a value of QINDREL_SITE_HOST (nullptr where it is unset): that value when
// it is a site host; the built-in host when the variable is unset or empty, or is refused.
SiteHostChoice ChooseSiteHost(const char* variable_value);
// The same for this process's environment.
SiteHostChoice SiteHostFromEnvironment();

// Whether `host` is the sample site's own address: there the programs start the sample site
// themselves.
bool IsSampleSiteHost(std::string_view host);

}  // namespace qindrel::harvest
