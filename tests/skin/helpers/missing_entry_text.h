#pragma once

#include <QString>

namespace qindrel::skin {

// What the error box says when no skin library with its entry could be loaded.
inline QString MissingEntryText() {
  return QStringLiteral("运行时出错!\r\n\r\n错误信息：无法找到指定DLL库文件“SkinH_EL.dll”中的输出命令“SkinH_AttachRes”\r\n");
}

}  // namespace qindrel::skin
