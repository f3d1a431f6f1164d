#include "app/drop_down.h"

#include "app/handler_queue.h"
#include "app/screen_reader_action.h"

namespace qindrel::app {

void DropDown::showPopup() {
  if (TakesInput(*this) && !BehindModalWindow(*this)) QComboBox::showPopup();
}

}  // namespace qindrel::app
