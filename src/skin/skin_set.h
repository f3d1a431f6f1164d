#pragma once

#include <QByteArray>

namespace qindrel::skin {

inline constexpr int kSkinCount = 33;

// A fresh copy of the file of built-in skin `number` (1 to kSkinCount); empty for any other
// number.
QByteArray BuiltInSkin(int number);

}  // namespace qindrel::skin
