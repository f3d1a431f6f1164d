#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "stop_with_parent.h"

namespace qindrel::sample_site {

void StopWithParent(int signal) {
  const pid_t starter = getppid();
  prctl(PR_SET_PDEATHSIG, signal);
  // The starter may have ended before the request was made; then nobody will send the signal.
  if (getppid() != starter) raise(signal);
}

}  // namespace qindrel::sample_site
