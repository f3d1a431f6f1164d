#include "app/qt_plugin_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

namespace qindrel::app {
namespace {

// Folders as Qt keeps them: by their real path, only those that exist, each once.
QStringList RealFolders(const QStringList& candidates) {
  QStringList folders;
  for (const QString& candidate : candidates) {
    const QString folder = QDir(candidate).canonicalPath();
    if (!folder.isEmpty() && !folders.contains(folder)) folders.append(folder);
  }
  return folders;
}

QStringList PluginPathVariable() {
  return QFile::decodeName(qgetenv("QT_PLUGIN_PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

}  // namespace

QStringList QtPluginPaths() {
  return RealFolders(PluginPathVariable() << QLibraryInfo::path(QLibraryInfo::PluginsPath));
}

void UseQtPluginPathsOnly() {
  // The application object computes its plugin folders again, now with the program's folder,
  // and keeps a list set beforehand only as changes to the one Qt had computed then: a folder
  // that this list leaves out is removed only if Qt's list held it. Qt's list is computed once,
  // on first use, from QT_PLUGIN_PATH among others, so let it hold the program's folder then.
  const QByteArray chosen = qgetenv("QT_PLUGIN_PATH");
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  const QString folder = QFileInfo(program).path();
  if (!program.isEmpty()) {
    qputenv("QT_PLUGIN_PATH", chosen + QDir::listSeparator().toLatin1() + QFile::encodeName(folder));
  }
  QCoreApplication::libraryPaths();
  if (chosen.isNull()) {
    qunsetenv("QT_PLUGIN_PATH");
  } else {
    qputenv("QT_PLUGIN_PATH", chosen);
  }
  QCoreApplication::setLibraryPaths(QtPluginPaths());
}

}  // namespace qindrel::app
