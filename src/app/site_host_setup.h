#pragma once

#include "app/process_values.h"

namespace qindrel::app {

// Takes the site host from QINDREL_SITE_HOST where it is set. A value that is no site host is
// refused with a notice that names the variable, and the built-in host is kept. Where the host
// in force is the sample site's address, the fetches go to the sample site, started by the
// first of them.
void SetUpSiteHost(ProcessValues& values);

}  // namespace qindrel::app
