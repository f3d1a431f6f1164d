#pragma once

#include <QMessageBox>
#include <QObject>
#include <functional>

namespace qindrel::skin {

// What a message box showed, as its user saw it.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  bool hasParent = false;
};

// Answers each modal message box of the application as soon as it is up, with its OK button
// where it has one, and reports what it showed. Works inside the box's own event loop, so a
// test can call code that blocks in QMessageBox::exec().
class MessageBoxCloser : public QObject {
 public:
  explicit MessageBoxCloser(std::function<void(const SeenBox&)> onBox, QObject* parent = nullptr);

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  std::function<void(const SeenBox&)> onBox_;
};

}  // namespace qindrel::skin
