/*
 * Lets the list open only when ClickWouldReach accepts this drop-down.
 */
#include "app/drop_down.h"

#include "app/screen_reader_action.h"

namespace qindrel::app {

void DropDown::showPopup() {
  if (ClickWouldReach(*this)) QComboBox::showPopup();
}

}  // namespace qindrel::app
