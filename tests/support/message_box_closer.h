#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

namespace qindrel::test {

// What a message box showed, as its user saw it.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  bool has_parent = false;
  QStringList button_texts;  // as the buttons read, in the box's order
};

// Answers each modal message box of the application as soon as it is up, with its OK button
// where it has one, as a user would, and keeps what each showed. Works inside the box's own
// event loop, so a test can call code that blocks in QMessageBox::exec(); without it such a
// box would wait for a click that never comes.
class MessageBoxCloser : public QObject {
 public:
  // `onBox`, when given, hears of each box as it is answered.
  explicit MessageBoxCloser(std::function<void(const SeenBox&)> onBox = {}, QObject* parent = nullptr);

  const std::vector<SeenBox>& Seen() const { return seen_; }

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  std::function<void(const SeenBox&)> onBox_;
  std::vector<SeenBox> seen_;
};

}  // namespace qindrel::test
