// The trees a user meets: the one `cmake --install` makes, from which the program starts in
// skin 11 although it cannot write there, and the build tree; neither has a binary with a run
// path.

#include <unistd.h>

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

// No executable or library under `root` carries a run path: the loader reads an empty entry,
// and a relative one, from the working directory, and an $ORIGIN entry follows a copied program
// into any folder, where anyone may have planted a library under an expected name.
void ExpectNoRunPath(const QString& root) {
  static const QRegularExpression runPath(QStringLiteral(R"(\((RPATH|RUNPATH)\))"));
  int linked = 0;
  QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString file = files.next();
    if (!IsLinkedElf(file)) continue;
    ++linked;
    const QString dynamic = Output(QStringLiteral("readelf"), {QStringLiteral("-dW"), file});
    EXPECT_FALSE(runPath.match(dynamic).hasMatch()) << file.toStdString() << ":\n" << dynamic.toStdString();
  }
  EXPECT_GT(linked, 0) << "no program found under " << root.toStdString();
}

TEST(BuildTree, NoBinaryCarriesARunPath) { ExpectNoRunPath(QStringLiteral(QINDREL_BUILD_DIR)); }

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

// The installed program finds the packaged engine at the absolute path it was built with, also
// where it cannot write beside itself. The tree is installed into a scratch root (DESTDIR) and
// laid over the system's directories in a mount namespace of the program's own, so nothing is
// installed on this machine.
TEST(InstalledTree, StartsSkinnedFromAReadOnlyTree) {
  if (::geteuid() != 0) GTEST_SKIP() << "laying the tree over the system's needs root";
  QTemporaryDir destination;
  QProcess install;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DESTDIR"), destination.path());
  install.setProcessEnvironment(environment);
  install.start(QStringLiteral(QINDREL_CMAKE), {QStringLiteral("--install"), QStringLiteral(QINDREL_BUILD_DIR)});
  ASSERT_TRUE(install.waitForFinished(120'000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
  const QDir prefix(destination.path() + QStringLiteral(QINDREL_INSTALL_PREFIX));

  for (const char* path : {"bin/qindrel", "bin/qindrel-harvest", QINDREL_PRIVATE_LIBDIR "/SkinH_EL.dll",
                           "share/applications/qindrel.desktop", "share/icons/hicolor/scalable/apps/qindrel.svg",
                           "share/icons/hicolor/64x64/apps/qindrel.png", "share/icons/hicolor/128x128/apps/qindrel.png",
                           "share/metainfo/org.example.qindrel.metainfo.xml", "share/man/man1/qindrel.1.gz",
                           "share/man/man1/qindrel-harvest.1.gz"}) {
    EXPECT_TRUE(QFileInfo(prefix.filePath(QString::fromLatin1(path))).isFile()) << path;
  }
  EXPECT_EQ(Contents(prefix.filePath(QStringLiteral(QINDREL_PRIVATE_LIBDIR "/SkinH_EL.dll"))),
            Contents(QStringLiteral(QINDREL_ENGINE_FILE)));

  ExpectNoRunPath(destination.path());

  // The engine's directory, as the program names it, shows the installed one over the system's.
  const QString system = QFileInfo(QStringLiteral(QINDREL_ENGINE_DIRECTORY)).path();
  const QString installed = destination.path() + system;
  const QString program = prefix.filePath(QStringLiteral("bin/qindrel"));
  SetTreeWritable(destination.path(), false);
  const test::WatchedRun run = test::RunWatched(
      QStringLiteral("unshare"),
      {.file_size_limit = 0,
       .arguments = {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                     QStringLiteral(R"(mount -t overlay overlay -o "lowerdir=$1:$2" "$2" && exec "$3")"),
                     QStringLiteral("sh"), installed, system, program}});
  const QStringList binEntries = Entries(prefix.filePath(QStringLiteral("bin")));
  SetTreeWritable(destination.path(), true);

  test::ExpectSkin11Window(run);
  EXPECT_EQ(binEntries, (QStringList{QStringLiteral("qindrel"), QStringLiteral("qindrel-harvest")}));
}

}  // namespace
}  // namespace qindrel::package
