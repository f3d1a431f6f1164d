#pragma once

#include <QApplication>

#include "skin/engine/skin_format.h"

namespace qindrel::skin {

// Draws every widget of `app`, present and future, in `skin`: the Fusion style as a common
// ground on every desktop, the skin's colours over that style's own palette, and its style
// sheet. A later call replaces the earlier skin as a whole.
void DressApplication(QApplication& app, const Skin& skin);

}  // namespace qindrel::skin
