/*
 * Fills the skin library's file name and entry name into an error message and shows it in a modal
 * critical box whose only button is OK.
 */
#include "skin/missing_entry_box.h"

#include <QMessageBox>

#include "skin/skin_library.h"

namespace qindrel::skin {

void ShowMissingEntryBox() {
  const QString message = QStringLiteral("无法找到指定DLL库文件“%1”中的输出命令“%2”")
                              .arg(QLatin1StringView(kSkinLibraryFileName),
                                   QLatin1StringView(kSkinEntryName));
  QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"),
                  QStringLiteral("运行时出错!\r\n\r\n错误信息：") + message + QStringLiteral("\r\n"),
                  QMessageBox::Ok);
  // exec() blocks until the user closes the box.
  box.exec();
}

}  // namespace qindrel::skin
