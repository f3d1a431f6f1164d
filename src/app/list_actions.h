#pragma once

#include <vector>

#include "app/result_list.h"
#include "harvest/harvest_state.h"
#include "harvest/harvest_window.h"

namespace qindrel::app {

// Empties the result list and returns the controls to idle, so that a new search can start.
void Cancel(ResultList& list, harvest::HarvestWindow& controls, harvest::HarvestState& state);

// Puts the address text of the selected row on the clipboard, less what could steer a
// terminal it is pasted into, and confirms it; does nothing when no row is selected.
void CopyAddress(const ResultList& list, std::vector<int>& last_selection);

// Tells the user that addresses are taken out by double-click, not exported.
void ExportNotice();

}  // namespace qindrel::app
