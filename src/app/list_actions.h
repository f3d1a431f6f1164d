#pragma once

#include <vector>

#include "harvest/harvest_state.h"

namespace qindrel::app {

class MainWindow;

// Empties the result list and returns the window to idle, so that a new search can start.
void Cancel(MainWindow& window, harvest::HarvestState& state);

// Puts the address text of the selected row on the clipboard, less what could steer a
// terminal it is pasted into, and confirms it; does nothing when no row is selected.
void CopyAddress(MainWindow& window, std::vector<int>& last_selection);

// Tells the user that addresses are taken out by double-click, not exported.
void ExportNotice();

}  // namespace qindrel::app
