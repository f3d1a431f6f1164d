#pragma once

#include <QComboBox>

namespace qindrel::app {

// A drop-down of the main window, whose list opens only as a click would open it: not while
// the drop-down is disabled or a notice stands in front. A screen reader's Press opens the list
// directly, past the checks that stop a click.
class DropDown : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;

  void showPopup() override;
};

}  // namespace qindrel::app
