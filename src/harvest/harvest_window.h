#pragma once

#include <functional>

#include "text/ansi_text.h"

namespace qindrel::harvest {

// The controls whose state the harvest switches between idle and paging.
enum class Control { kGenerateButton, kNextPageButton, kCityList, kModeList };

// What the harvest needs of the main window, and nothing more: it keeps the harvest free of any
// widget toolkit and lets the window decide how a text or a state reaches the screen.
class HarvestWindow {
 public:
  virtual void SetControlEnabled(Control control, bool enabled) = 0;
  // The selected position of the city list, -1 when nothing is selected.
  virtual int CitySelection() const = 0;
  virtual void SetStatusText(const text::AnsiText& text) = 0;
  // Appends an empty row and gives its index.
  virtual int AppendRow() = 0;
  // Sets a cell of an existing row; a row that does not exist changes nothing.
  virtual void SetCellText(int row, int column, const text::AnsiText& text) = 0;
  virtual int RowCount() const = 0;
  // Runs `fetch` to its end, off the window's own thread: the window shows the busy state and
  // keeps painting meanwhile, but takes no input until the page has been processed. `fetch`
  // touches nothing of the window or the harvest state.
  virtual void WaitForFetch(const std::function<void()>& fetch) = 0;

 protected:
  ~HarvestWindow() = default;
};

}  // namespace qindrel::harvest
