#pragma once

#include <QString>

#include "text/ansi_text.h"

namespace qindrel::app {

// The one crossing between the program's GB18030 texts and Qt's Unicode strings.
inline QString ToQString(const text::AnsiText& text) { return QString::fromStdString(text.ToUtf8()); }

}  // namespace qindrel::app
