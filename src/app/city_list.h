#pragma once

#include "app/drop_down.h"

namespace qindrel::app {

// The choose-only city drop-down. Opened, the field and its list together span a fixed height,
// whatever the number of items or the style's way of opening the list.
class CityList : public DropDown {
  Q_OBJECT
 public:
  using DropDown::DropDown;

  static constexpr int kOpenedHeight = 160;

  void showPopup() override;
};

}  // namespace qindrel::app
