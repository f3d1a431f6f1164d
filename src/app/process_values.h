#pragma once

#include <vector>

#include "harvest/harvest_state.h"

namespace qindrel::app {

// Everything the window's handlers share for the life of the process. Created before the
// window exists and released once, after the message loop has ended.
struct ProcessValues {
  harvest::HarvestState harvest;
  // The rows selected at the last double-click on the result list.
  std::vector<int> last_selection;
};

}  // namespace qindrel::app
