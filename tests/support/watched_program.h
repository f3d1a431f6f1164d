#pragma once

#include <sys/resource.h>

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace qindrel::test {

// What a run of a built program showed, as the window watcher inside it reported.
struct WatchedRun {
  int exit_code = -1;  // -1 also when the program crashed
  // the first main window: title, styleSheet, windowColor, rightToLeft; with
  // QINDREL_WATCHER_CLICK also rows (column 1 of the list) and status
  std::optional<QJsonObject> window;
  std::optional<QJsonObject> box;     // a message box: title, text, icon, buttons, hasParent
  QString output;
};

// How a test starts the program, besides with the window watcher.
struct Surroundings {
  // The program cannot write a file beyond that many bytes: the way to deny it its own
  // directory even when the tests run as root, for whom no permission bit is a barrier.
  std::optional<rlim_t> file_size_limit = std::nullopt;
  QString library_path = {};       // LD_LIBRARY_PATH, when set
  QString working_directory = {};  // the directory it is started from, when set
  QStringList arguments = {};
  QStringList environment = {};  // NAME=value settings added to the test's own environment
  QString platform = QStringLiteral("offscreen");  // QT_QPA_PLATFORM
};

// Runs `program` with the window watcher, which answers its message boxes and closes its
// first main window, and gives what the watcher reported.
WatchedRun RunWatched(const QString& program, const Surroundings& around = {});

}  // namespace qindrel::test
