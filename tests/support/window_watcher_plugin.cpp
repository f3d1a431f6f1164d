// A Qt generic plugin for tests that start a built program. Loaded through QT_PLUGIN_PATH and
// QT_QPA_GENERIC_PLUGINS=qindrelwatcher, it writes to stdout, one JSON object a line, what
// each message box showed (and answers it), and how the first main window came up (and
// paints it once, then closes it, which ends the program as a user's close would).

#include <QApplication>
#include <QGenericPlugin>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <cstdio>

#include "support/message_box_closer.h"

namespace qindrel::test {
namespace {

void Report(const char* kind, const QJsonObject& details) {
  const QByteArray line = QJsonDocument(QJsonObject{{QLatin1StringView(kind), details}}).toJson(QJsonDocument::Compact);
  std::fprintf(stdout, "%s\n", line.constData());
  std::fflush(stdout);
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
      Report("window", {{"title", window->windowTitle()},
                        {"styleSheet", qApp->styleSheet()},
                        {"windowColor", window->palette().color(QPalette::Window).name()},
                        {"rightToLeft", window->layoutDirection() == Qt::RightToLeft}});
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
