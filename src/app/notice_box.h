#pragma once

#include <QString>

namespace qindrel::app {

// The program's one kind of notice: captioned "信息：", owned by no window, no icon, one OK
// button; its text is shown as plain text. Returns once the user has closed it.
void ShowNotice(const QString& text);

}  // namespace qindrel::app
