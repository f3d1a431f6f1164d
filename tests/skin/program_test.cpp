// The real program, started as a user starts it: a copy in a directory of its own, and the
// installed tree. A test plugin inside the program reports what came up and closes it.

#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "skin/engine/skin_format.h"
#include "skin/skin_library.h"
#include "skin/skin_set.h"
#include "support/directory_listing.h"
#include "helpers/library_in.h"

namespace qindrel::skin {
namespace {

using test::Entries;
using test::Contents;
using test::Native;

struct Outcome {
  int exitCode = -1;
  std::optional<QJsonObject> window;
  std::optional<QJsonObject> box;
  QString output;
};

// How a test starts the program, besides offscreen with the watcher plugin.
struct Surroundings {
  // The program cannot write a file beyond that many bytes: the way to deny it its own
  // directory even when the tests run as root, for whom no permission bit is a barrier.
  std::optional<rlim_t> fileSizeLimit = std::nullopt;
  QString libraryPath = {};       // LD_LIBRARY_PATH, when set
  QString workingDirectory = {};  // the directory it is started from, when set
};

Outcome Start(const QString& program, const Surroundings& around = {}) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(QINDREL_WATCHER_PLUGINS));
  environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("qindrelwatcher"));
  if (!around.libraryPath.isEmpty()) environment.insert(QStringLiteral("LD_LIBRARY_PATH"), around.libraryPath);
  process.setProcessEnvironment(environment);
  if (!around.workingDirectory.isEmpty()) process.setWorkingDirectory(around.workingDirectory);
  if (around.fileSizeLimit) {
    process.setChildProcessModifier([limit = *around.fileSizeLimit] {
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
// by itself: an absolute path or one from $ORIGIN. The loader reads an empty entry, and a
// relative one, from the working directory.
void ExpectNoLooseRunPath(const QString& root) {
  static const QRegularExpression runPath(QStringLiteral(R"(Library (?:rpath|runpath): \[([^\]]*)\])"));
  static const QRegularExpression anchored(QStringLiteral(R"(^(/|\$ORIGIN(/|$)|\$\{ORIGIN\}(/|$)))"));
  int linked = 0;
  QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString file = files.next();
    if (!IsLinkedElf(file)) continue;
    ++linked;
    const QString dynamic = Output(QStringLiteral("readelf"), {QStringLiteral("-dW"), file});
    for (auto paths = runPath.globalMatch(dynamic); paths.hasNext();) {
      for (const QString& entry : paths.next().captured(1).split(u':')) {
        EXPECT_TRUE(anchored.match(entry).hasMatch()) << file.toStdString() << ": entry '" << entry.toStdString() << "'";
      }
    }
  }
  EXPECT_GT(linked, 0) << "no program found under " << root.toStdString();
}

QString CopyOfProgram(const QTemporaryDir& dir) {
  const QString copy = dir.filePath(QStringLiteral("qindrel"));
  EXPECT_TRUE(QFile::copy(QStringLiteral(QINDREL_PROGRAM), copy));
  return copy;
}

// The fatal stop when no skin library can be loaded: the error box and nothing else.
void ExpectMissingLibraryStop(const Outcome& outcome) {
  ASSERT_TRUE(outcome.box.has_value()) << outcome.output.toStdString();
  EXPECT_EQ((*outcome.box)[QStringLiteral("title")].toString(), QStringLiteral("错误"));
  EXPECT_EQ((*outcome.box)[QStringLiteral("text")].toString(),
            QStringLiteral("运行时出错!\r\n\r\n错误信息：无法找到指定DLL库文件“SkinH_EL.dll”中的输出命令“SkinH_AttachRes”\r\n"));
  EXPECT_EQ((*outcome.box)[QStringLiteral("icon")].toInt(), static_cast<int>(QMessageBox::Critical));
  EXPECT_FALSE((*outcome.box)[QStringLiteral("hasParent")].toBool());
  EXPECT_FALSE(outcome.window.has_value()) << "the main window is never shown";
  EXPECT_EQ(outcome.exitCode, 255);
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
  const QString library = LibraryIn(dir.path());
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
  ExpectMissingLibraryStop(Start(program, {.fileSizeLimit = 16 * 1024}));
  EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("qindrel")});
}

// A directory named by bytes that are not UTF-8 (GBK for "测试", as archives made on Chinese
// systems name their folders) holding a copy of the program, started through a link whose
// name is plain: the program must find its own directory all the same.
TEST(Program, AFolderNamedInAnotherEncodingWorksLikeAnyOther) {
  QTemporaryDir dir;
  const std::filesystem::path folder = Native(dir.path()) / "\xB2\xE2\xCA\xD4";
  std::filesystem::create_directory(folder);
  std::filesystem::copy_file(QINDREL_PROGRAM, folder / "qindrel");
  std::filesystem::create_symlink(folder / "qindrel", Native(dir.filePath(QStringLiteral("start"))));

  ExpectSkin11(Start(dir.filePath(QStringLiteral("start"))));

  const auto names = [](const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(names(folder), (std::vector<std::string>{"SkinH_EL.dll", "qindrel"}));
  EXPECT_EQ(names(Native(dir.path())), (std::vector<std::string>{"start", "\xB2\xE2\xCA\xD4"}));
  std::ifstream library(folder / "SkinH_EL.dll", std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(library), {}};
  EXPECT_EQ(QByteArray::fromStdString(written), SkinLibraryImage());
}

// Something under the library's name that is no regular file counts as present, so nothing is
// written; loading it is never tried (a FIFO would block the start in open() for good), and
// the standard library search decides.
TEST(Program, AFifoUnderTheLibraryNameNeitherBlocksNorLoads) {
  QTemporaryDir dir;
  const QString program = CopyOfProgram(dir);
  const QString fifo = LibraryIn(dir.path());
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);

  ExpectMissingLibraryStop(Start(program));

  QTemporaryDir search;
  ASSERT_TRUE(QFile::copy(QStringLiteral(QINDREL_ENGINE_FILE), LibraryIn(search.path())));
  ExpectSkin11(Start(program, {.libraryPath = search.path()}));

  EXPECT_EQ(Entries(dir.path()), (QStringList{QStringLiteral("SkinH_EL.dll"), QStringLiteral("qindrel")}));
  EXPECT_TRUE(std::filesystem::is_fifo(Native(fifo)));
}

// The directory a user starts the program from is no place to load code from: neither a
// library the program links against nor anything under the skin library's name there counts.
TEST(Program, NothingIsLoadedFromTheWorkingDirectory) {
  QTemporaryDir dir;
  const QString program = CopyOfProgram(dir);
  QTemporaryDir working;
  ASSERT_TRUE(QFile::copy(QStringLiteral(QINDREL_EXIT_ON_LOAD_LIBRARY), working.filePath(QStringLiteral("libcurl.so.4"))));
  ASSERT_TRUE(QDir(working.path()).mkdir(QStringLiteral("SkinH_EL.dll")));
  QTemporaryDir search;
  ASSERT_TRUE(QFile::copy(QStringLiteral(QINDREL_ENGINE_FILE), LibraryIn(search.path())));

  // The program's own directory takes no file, so the search must find the engine.
  ExpectSkin11(Start(program, {.fileSizeLimit = 0, .libraryPath = search.path(), .workingDirectory = working.path()}));
}

TEST(BuildTree, NoRunPathEntryLeadsToTheWorkingDirectory) { ExpectNoLooseRunPath(QStringLiteral(QINDREL_BUILD_DIR)); }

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

  for (const char* path : {"bin/qindrel", QINDREL_PRIVATE_LIBDIR "/SkinH_EL.dll", "share/applications/qindrel.desktop",
                           "share/icons/hicolor/scalable/apps/qindrel.svg"}) {
    EXPECT_TRUE(QFileInfo(prefix.filePath(QString::fromLatin1(path))).isFile()) << path;
  }
  EXPECT_EQ(Contents(prefix.filePath(QStringLiteral(QINDREL_PRIVATE_LIBDIR "/SkinH_EL.dll"))),
            Contents(QStringLiteral(QINDREL_ENGINE_FILE)));

  ExpectNoLooseRunPath(prefix.path());

  SetTreeWritable(prefix.path(), false);
  const Outcome outcome = Start(prefix.filePath(QStringLiteral("bin/qindrel")), {.fileSizeLimit = 0});
  const QStringList binEntries = Entries(prefix.filePath(QStringLiteral("bin")));
  SetTreeWritable(prefix.path(), true);

  ExpectSkin11(outcome);
  EXPECT_EQ(binEntries, QStringList{QStringLiteral("qindrel")});
}

}  // namespace
}  // namespace qindrel::skin
