/*
 * Dismisses message boxes from inside their own modal loop: a timer fires every 5 ms, and each
 * tick looks for a visible active modal QMessageBox, records what it shows, tells the callback,
 * then clicks OK or rejects it.
 */
#include "support/message_box_closer.h"

#include <QApplication>
#include <QPushButton>

namespace qindrel::test {

MessageBoxCloser::MessageBoxCloser(std::function<void(const SeenBox&)> onBox, QObject* parent)
    : QObject(parent), onBox_(std::move(onBox)) {
  startTimer(5);
}

void MessageBoxCloser::timerEvent(QTimerEvent*) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  // A box that is not yet shown is skipped and picked up on a later tick.
  if (box == nullptr || !box->isVisible()) return;
  QStringList buttonTexts;
  for (const QAbstractButton* button : box->buttons()) buttonTexts << button->text();
  seen_.push_back(SeenBox{box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                          box->parentWidget() != nullptr, buttonTexts});
  if (onBox_) onBox_(seen_.back());
  if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
    ok->click();
  } else {
    box->reject();
  }
}

}  // namespace qindrel::test
