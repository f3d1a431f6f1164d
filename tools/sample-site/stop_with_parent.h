#pragma once

namespace qindrel::sample_site {

// Has the system send `signal` to this process when the process that started it ends, so a
// site started in the background never outlives its starter. Sends it at once when the
// starter has already gone.
void StopWithParent(int signal);

}  // namespace qindrel::sample_site
