#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <vector>

namespace qindrel::app {

// Closes every message box the program opens while it lives, as a user pressing OK would, and
// keeps what each one showed. Without it a notice would wait for a click that never comes.
class NoticeWatcher {
 public:
  struct Notice {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    int buttons;
    bool owned;  // has a parent window
  };

  NoticeWatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      notices_.push_back({box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size()),
                          box->parentWidget() != nullptr});
      box->button(QMessageBox::Ok) != nullptr ? box->button(QMessageBox::Ok)->click() : box->reject();
    });
    timer_.start(5);
  }

  const std::vector<Notice>& notices() const { return notices_; }

 private:
  QTimer timer_;
  std::vector<Notice> notices_;
};

}  // namespace qindrel::app
