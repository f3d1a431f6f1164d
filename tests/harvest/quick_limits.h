#pragma once

#include "harvest/http_client.h"

namespace qindrel::harvest {

// Short waits, so that a fault which would leave a fetch waiting fails the test quickly.
inline FetchLimits QuickLimits() {
  FetchLimits limits;
  limits.connect_timeout_ms = 2000;
  limits.stall_seconds = 2;
  return limits;
}

}  // namespace qindrel::harvest
