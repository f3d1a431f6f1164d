// A Qt generic plugin for tests that start a built program. Loaded through QT_PLUGIN_PATH and
// QT_QPA_GENERIC_PLUGINS=qindrelwatcher, it writes to stdout, one JSON object a line, what
// each message box showed (and answers it), and how the first main window came up (and paints
// it once, then closes it, which ends the program as a user's close would). Where
// QINDREL_WATCHER_CLICK names a button of the window, the watcher clicks it first and reports
// the list's rows after.

#include <QAbstractItemView>
#include <QApplication>
#include <QGenericPlugin>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <cstdio>

#include "support/message_box_closer.h"

namespace qindrel::test {
namespace {

void Report(const char* kind, const QJsonObject& details) {
  const QByteArray line = QJsonDocument(QJsonObject{{QLatin1StringView(kind), details}}).toJson(QJsonDocument::Compact);
  std::fprintf(stdout, "%s\n", line.constData());
  std::fflush(stdout);
}

// The texts of one column of the window's list, top to bottom.
QJsonArray ColumnTexts(QWidget* window, int column) {
  QJsonArray texts;
  if (auto* list = window->findChild<QAbstractItemView*>(QStringLiteral("超级列表框1"))) {
    for (int row = 0; row < list->model()->rowCount(); ++row) {
      texts.append(list->model()->index(row, column).data().toString());
    }
  }
  return texts;
}

class WindowWatcher : public QObject {
 public:
  WindowWatcher() {
    new MessageBoxCloser(
        [](const SeenBox& box) {
          Report("box", {{"title", box.title},
                         {"text", box.text},
                         {"icon", static_cast<int>(box.icon)},
                         {"buttons", static_cast<int>(box.buttons.toInt())},
                         {"hasParent", box.has_parent}});
        },
        this);
    timer_ = startTimer(20);
  }

 protected:
  void timerEvent(QTimerEvent*) override {
    if (QApplication::activeModalWidget() != nullptr) return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible() || qobject_cast<QMessageBox*>(window) != nullptr) continue;
      killTimer(timer_);
      window->grab();  // painted once, as on a screen: what painting loads is loaded
      QJsonObject details{{"title", window->windowTitle()},
                          {"styleSheet", qApp->styleSheet()},
                          {"windowColor", window->palette().color(QPalette::Window).name()},
                          {"rightToLeft", window->layoutDirection() == Qt::RightToLeft}};
      if (const QString click = qEnvironmentVariable("QINDREL_WATCHER_CLICK"); !click.isEmpty()) {
        if (auto* button = window->findChild<QPushButton*>(click)) button->click();
        details.insert(QStringLiteral("rows"), ColumnTexts(window, 1));
        if (auto* status = window->findChild<QStatusBar*>()) {
          if (auto* text = status->findChild<QLabel*>()) details.insert(QStringLiteral("status"), text->text());
        }
      }
      Report("window", details);
      window->close();
      return;
    }
  }

 private:
  int timer_ = 0;
};

class WindowWatcherPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "window_watcher.json")

 public:
  QObject* create(const QString&, const QString&) override { return new WindowWatcher; }
};

}  // namespace
}  // namespace qindrel::test

#include "window_watcher_plugin.moc"
