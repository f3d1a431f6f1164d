// The trees a user meets: the one `cmake --install` makes, from which the program starts in
// skin 11 although it cannot write there, and the build tree; in neither does a run path lead
// to the working directory.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/directory_listing.h"
#include "support/skin_11_window.h"
#include "support/watched_program.h"

namespace qindrel::package {
namespace {

using test::Contents;
using test::Entries;

// Runs a tool to its end and gives its standard output; a failure is reported to the test.
QString Output(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(300'000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    ADD_FAILURE() << tool.toStdString() << " failed: " << process.readAllStandardError().toStdString();
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// True for an executable or a shared library of the ELF format (not an object file).
bool IsLinkedElf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(18);
  if (head.size() < 18 || !head.startsWith("\x7f" "ELF")) return false;
  const int type = static_cast<unsigned char>(head[16]) | static_cast<unsigned char>(head[17]) << 8;
  return type == 2 || type == 3;  // ET_EXEC, ET_DYN (little-endian, as on this machine)
}

// Every RPATH and RUNPATH entry of each executable and library under `root` names a directory
// inside `root`: an entry from $ORIGIN that stays in the tree, or an absolute one there. The
// loader reads an empty entry, and a relative one, from the working directory; an entry that
// climbs out of the tree names whatever lies beside it, /tmp for a tree there.
void ExpectRunPathsInside(const QString& root) {
  static const QRegularExpression runPath(QStringLiteral(R"(Library (?:rpath|runpath): \[([^\]]*)\])"));
  static const QRegularExpression origin(QStringLiteral(R"(^\$(ORIGIN|\{ORIGIN\})(?=/|$))"));
  const QString tree = QDir(root).canonicalPath() + u'/';
  int linked = 0;
  QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString file = files.next();
    if (!IsLinkedElf(file)) continue;
    ++linked;
    const QString dynamic = Output(QStringLiteral("readelf"), {QStringLiteral("-dW"), file});
    for (auto paths = runPath.globalMatch(dynamic); paths.hasNext();) {
      for (const QString& entry : paths.next().captured(1).split(u':')) {
        QString resolved = entry;
        resolved.replace(origin, QFileInfo(file).canonicalPath());
        const bool inside = resolved.startsWith(u'/') && (QDir::cleanPath(resolved) + u'/').startsWith(tree);
        EXPECT_TRUE(inside) << file.toStdString() << ": entry '" << entry.toStdString() << "'";
      }
    }
  }
  EXPECT_GT(linked, 0) << "no program found under " << root.toStdString();
}

TEST(BuildTree, NoRunPathEntryLeadsOutOfTheTree) { ExpectRunPathsInside(QStringLiteral(QINDREL_BUILD_DIR)); }

void SetTreeWritable(const QString& root, bool writable) {
  QDirIterator entries(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  QStringList paths{root};
  while (entries.hasNext()) paths << entries.next();
  for (const QString& path : paths) {
    QFile::Permissions permissions = QFile::permissions(path);
    const QFile::Permissions write = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
    QFile::setPermissions(path, writable ? permissions | QFile::WriteOwner : permissions & ~write);
  }
}

TEST(InstalledTree, StartsSkinnedFromAReadOnlyTree) {
  QTemporaryDir prefix;
  QProcess install;
  install.start(QStringLiteral(QINDREL_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(QINDREL_BUILD_DIR), QStringLiteral("--prefix"), prefix.path()});
  ASSERT_TRUE(install.waitForFinished(120'000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

  for (const char* path : {"bin/qindrel", "bin/qindrel-harvest", QINDREL_PRIVATE_LIBDIR "/SkinH_EL.dll",
                           "share/applications/qindrel.desktop", "share/icons/hicolor/scalable/apps/qindrel.svg",
                           "share/metainfo/org.example.qindrel.metainfo.xml", "share/man/man1/qindrel.1.gz",
                           "share/man/man1/qindrel-harvest.1.gz"}) {
    EXPECT_TRUE(QFileInfo(prefix.filePath(QString::fromLatin1(path))).isFile()) << path;
  }
  EXPECT_EQ(Contents(prefix.filePath(QStringLiteral(QINDREL_PRIVATE_LIBDIR "/SkinH_EL.dll"))),
            Contents(QStringLiteral(QINDREL_ENGINE_FILE)));

  ExpectRunPathsInside(prefix.path());

  SetTreeWritable(prefix.path(), false);
  const test::WatchedRun run = test::RunWatched(prefix.filePath(QStringLiteral("bin/qindrel")), {.fileSizeLimit = 0});
  const QStringList binEntries = Entries(prefix.filePath(QStringLiteral("bin")));
  SetTreeWritable(prefix.path(), true);

  test::ExpectSkin11Window(run);
  EXPECT_EQ(binEntries, (QStringList{QStringLiteral("qindrel"), QStringLiteral("qindrel-harvest")}));
}

}  // namespace
}  // namespace qindrel::package
