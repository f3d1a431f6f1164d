// The real program, started as a user starts it: a copy in a directory of its own, and the
// installed tree. A test plugin inside the program reports what came up and closes it.

#include <signal.h>
#include <sys/resource.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

#include "skin/engine/skin_format.h"
#include "skin/skin_library.h"
#include "skin/skin_set.h"
#include "helpers/directory_listing.h"
#include "helpers/qt_printers.h"

namespace qindrel::skin {
namespace {

struct Outcome {
  int exitCode = -1;
  std::optional<QJsonObject> window;
  std::optional<QJsonObject> box;
  QString output;
};

// Runs `program` offscreen with the watcher plugin. With `fileSizeLimit`, the program cannot
// write a file beyond that many bytes: the way to deny it its own directory even when the
// tests run as root, for whom no permission bit is a barrier.
Outcome Start(const QString& program, std::optional<rlim_t> fileSizeLimit = std::nullopt) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(QINDREL_WATCHER_PLUGINS));
  environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("qindrelwatcher"));
  process.setProcessEnvironment(environment);
  if (fileSizeLimit) {
    process.setChildProcessModifier([limit = *fileSizeLimit] {
      const rlimit bound{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &bound);
      ::signal(SIGXFSZ, SIG_IGN);  // a refused write then fails instead of killing
    });
  }
  process.start(program, {});
  Outcome outcome;
  if (!process.waitForFinished(120'000)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << program.toStdString() << " did not end";
  }
  outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  outcome.output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
  for (const QString& line : outcome.output.split(u'\n')) {
    const QJsonObject report = QJsonDocument::fromJson(line.toUtf8()).object();
    if (report.contains(QStringLiteral("window"))) outcome.window = report[QStringLiteral("window")].toObject();
    if (report.contains(QStringLiteral("box"))) outcome.box = report[QStringLiteral("box")].toObject();
  }
  return outcome;
}

QString CopyOfProgram(const QTemporaryDir& dir) {
  const QString copy = dir.filePath(QStringLiteral("qindrel"));
  EXPECT_TRUE(QFile::copy(QStringLiteral(QINDREL_PROGRAM), copy));
  return copy;
}

void ExpectSkin11(const Outcome& outcome) {
  ASSERT_TRUE(outcome.window.has_value()) << outcome.output.toStdString();
  EXPECT_FALSE(outcome.box.has_value()) << outcome.output.toStdString();
  const std::optional<Skin> skin = ReadSkin(BuiltInSkin(11));
  ASSERT_TRUE(skin.has_value());
  EXPECT_EQ((*outcome.window)[QStringLiteral("title")].toString(), QStringLiteral("QindrelV1.0"));
  EXPECT_EQ((*outcome.window)[QStringLiteral("styleSheet")].toString(), skin->styleSheet);
  for (const PaletteEntry& entry : skin->palette) {
    if (entry.group == QPalette::All && entry.role == QPalette::Window) {
      EXPECT_EQ((*outcome.window)[QStringLiteral("windowColor")].toString(), entry.color.name());
    }
  }
  EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
}

TEST(Program, FirstStartPlacesTheLibraryAndLaterStartsKeepIt) {
  QTemporaryDir dir;
  const QString program = CopyOfProgram(dir);

  ExpectSkin11(Start(program));
  EXPECT_EQ(Entries(dir.path()), (QStringList{QStringLiteral("SkinH_EL.dll"), QStringLiteral("qindrel")}));
  const QString library = SkinLibraryPath(dir.path());
  EXPECT_EQ(Contents(library), SkinLibraryImage());

  const QDateTime longAgo(QDate(2020, 1, 2), QTime(3, 4, 5));
  {
    QFile file(library);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
  }
  ExpectSkin11(Start(program));
  EXPECT_EQ(QFileInfo(library).lastModified(), longAgo);
  EXPECT_EQ(Entries(dir.path()), (QStringList{QStringLiteral("SkinH_EL.dll"), QStringLiteral("qindrel")}));
}

TEST(Program, UnwritableDirectoryAndNoEngineInstalledStopsWithTheError) {
  QTemporaryDir dir;
  const QString program = CopyOfProgram(dir);

  // Writes stop part-way through the library: no cut library may stay behind.
  const Outcome outcome = Start(program, 16 * 1024);

  ASSERT_TRUE(outcome.box.has_value()) << outcome.output.toStdString();
  EXPECT_EQ((*outcome.box)[QStringLiteral("title")].toString(), QStringLiteral("错误"));
  EXPECT_EQ((*outcome.box)[QStringLiteral("text")].toString(),
            QStringLiteral("运行时出错!\r\n\r\n错误信息：无法找到指定DLL库文件“SkinH_EL.dll”中的输出命令“SkinH_AttachRes”\r\n"));
  EXPECT_EQ((*outcome.box)[QStringLiteral("icon")].toInt(), static_cast<int>(QMessageBox::Critical));
  EXPECT_FALSE((*outcome.box)[QStringLiteral("hasParent")].toBool());
  EXPECT_FALSE(outcome.window.has_value()) << "the main window is never shown";
  EXPECT_EQ(outcome.exitCode, 255);
  EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("qindrel")});
}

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

TEST(InstalledProgram, StartsSkinnedFromAReadOnlyTree) {
  QTemporaryDir prefix;
  QProcess install;
  install.start(QStringLiteral(QINDREL_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(QINDREL_BUILD_DIR), QStringLiteral("--prefix"), prefix.path()});
  ASSERT_TRUE(install.waitForFinished(120'000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

  for (const char* path : {"bin/qindrel", "lib/qindrel/SkinH_EL.dll", "share/applications/qindrel.desktop",
                           "share/icons/hicolor/scalable/apps/qindrel.svg"}) {
    EXPECT_TRUE(QFileInfo(prefix.filePath(QString::fromLatin1(path))).isFile()) << path;
  }
  EXPECT_EQ(Contents(prefix.filePath(QStringLiteral("lib/qindrel/SkinH_EL.dll"))),
            Contents(QStringLiteral(QINDREL_ENGINE_FILE)));

  SetTreeWritable(prefix.path(), false);
  const Outcome outcome = Start(prefix.filePath(QStringLiteral("bin/qindrel")), 0);
  const QStringList binEntries = Entries(prefix.filePath(QStringLiteral("bin")));
  SetTreeWritable(prefix.path(), true);

  ExpectSkin11(outcome);
  EXPECT_EQ(binEntries, QStringList{QStringLiteral("qindrel")});
}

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

TEST(DebianPackage, CarriesTheProgramTheEngineAndTheDesktopEntry) {
  QTemporaryDir out;
  Output(QStringLiteral(QINDREL_CPACK), {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                         QStringLiteral(QINDREL_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"),
                                         out.path()});
  const QStringList packages = QDir(out.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
  ASSERT_EQ(packages.size(), 1) << Entries(out.path()).join(u' ').toStdString();
  const QString package = out.filePath(packages.front());

  const QString files = Output(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), package});
  for (const char* path : {"./usr/bin/qindrel", "./usr/lib/qindrel/SkinH_EL.dll",
                           "./usr/share/applications/qindrel.desktop",
                           "./usr/share/icons/hicolor/scalable/apps/qindrel.svg"}) {
    EXPECT_TRUE(files.contains(QLatin1StringView(path))) << path;
  }
  const QString depends = Output(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), package, QStringLiteral("Depends")});
  EXPECT_TRUE(depends.contains(QStringLiteral("libqt6widgets6"))) << depends.toStdString();
}

}  // namespace
}  // namespace qindrel::skin
