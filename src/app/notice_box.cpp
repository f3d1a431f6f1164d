/*
 * Runs a stack-local message box's modal loop, so the call blocks until it closes.
 */
#include "app/notice_box.h"

#include <QMessageBox>

namespace qindrel::app {

void ShowNotice(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace qindrel::app
