/*
 * Starts a built program with the watcher plugin named in its environment, waits for it to end,
 * and reads the watcher's JSON report lines from its output into a WatchedRun.
 */
#include "support/watched_program.h"

#include <signal.h>

#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace qindrel::test {

WatchedRun RunWatched(const QString& program, const Surroundings& around) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), around.platform);
  environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(QINDREL_WATCHER_PLUGINS));
  environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("qindrelwatcher"));
  if (!around.library_path.isEmpty()) environment.insert(QStringLiteral("LD_LIBRARY_PATH"), around.library_path);
  for (const QString& setting : around.environment) {
    // Splits at the first '=' only, so "A=b=c" sets A to "b=c"; inserted last, these settings
    // replace the platform or plugin values set above.
    environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
  }
  process.setProcessEnvironment(environment);
  if (!around.working_directory.isEmpty()) process.setWorkingDirectory(around.working_directory);
  if (around.file_size_limit) {
    // Runs in the child before the program starts; the soft and hard limits are equal, so the
    // program cannot raise its own limit.
    process.setChildProcessModifier([limit = *around.file_size_limit] {
      const rlimit bound{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &bound);
      ::signal(SIGXFSZ, SIG_IGN);  // a refused write then fails instead of killing
    });
  }
  process.start(program, around.arguments);
  WatchedRun run;
  // After two minutes the program is killed and waited for, so its status reads as a crash and
  // exit_code becomes -1.
  if (!process.waitForFinished(120'000)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << program.toStdString() << " did not end";
  }
  run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
  // Stderr follows the whole of stdout; lines that are not JSON objects parse to empty objects and
  // are skipped, and a later report of the same kind replaces an earlier one.
  for (const QString& line : run.output.split(u'\n')) {
    const QJsonObject report = QJsonDocument::fromJson(line.toUtf8()).object();
    if (report.contains(QStringLiteral("window"))) run.window = report[QStringLiteral("window")].toObject();
    if (report.contains(QStringLiteral("box"))) run.box = report[QStringLiteral("box")].toObject();
  }
  return run;
}

}  // namespace qindrel::test
