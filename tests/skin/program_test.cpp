// The real program, started as a user starts it: a copy in a directory of its own. A test
// plugin inside the program reports what came up and closes it.

#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "helpers/missing_entry_text.h"
#include "skin/skin_library.h"
#include "support/directory_listing.h"
#include "support/skin_11_window.h"
#include "support/watched_program.h"
#include "helpers/library_in.h"

namespace qindrel::skin {
namespace {

using test::Contents;
using test::Entries;
using test::ExpectSkin11Window;
using test::Native;
using test::RunWatched;
using test::WatchedRun;

// A copy of the program in a directory of its own, laid out as installed (<root>/bin/qindrel).
class ProgramCopy {
 public:
  ProgramCopy() {
    EXPECT_TRUE(QDir(root_.path()).mkdir(QStringLiteral("bin")));
    EXPECT_TRUE(QFile::copy(QStringLiteral(QINDREL_PROGRAM), program()));
  }
  QString root() const { return root_.path(); }
  QString directory() const { return root_.filePath(QStringLiteral("bin")); }
  QString program() const { return directory() + QStringLiteral("/qindrel"); }

 private:
  QTemporaryDir root_;
};

// The fatal stop when no skin library can be loaded: the error box and nothing else.
void ExpectMissingLibraryStop(const WatchedRun& outcome) {
  ASSERT_TRUE(outcome.box.has_value()) << outcome.output.toStdString();
  EXPECT_EQ((*outcome.box)[QStringLiteral("title")].toString(), QStringLiteral("错误"));
  EXPECT_EQ((*outcome.box)[QStringLiteral("text")].toString(),
            MissingEntryText());
  EXPECT_EQ((*outcome.box)[QStringLiteral("icon")].toInt(), static_cast<int>(QMessageBox::Critical));
  EXPECT_FALSE((*outcome.box)[QStringLiteral("hasParent")].toBool());
  EXPECT_FALSE(outcome.window.has_value()) << "the main window is never shown";
  EXPECT_EQ(outcome.exit_code, 255);
}

TEST(Program, FirstStartPlacesTheLibraryAndLaterStartsKeepIt) {
  const ProgramCopy copy;
  const QString program = copy.program();

  ExpectSkin11Window(RunWatched(program));
  EXPECT_EQ(Entries(copy.directory()), (QStringList{QStringLiteral("SkinH_EL.dll"), QStringLiteral("qindrel")}));
  const QString library = LibraryIn(copy.directory());
  EXPECT_EQ(Contents(library), SkinLibraryImage());

  const QDateTime longAgo(QDate(2020, 1, 2), QTime(3, 4, 5));
  {
    QFile file(library);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
  }
  ExpectSkin11Window(RunWatched(program));
  EXPECT_EQ(QFileInfo(library).lastModified(), longAgo);
  EXPECT_EQ(Entries(copy.directory()), (QStringList{QStringLiteral("SkinH_EL.dll"), QStringLiteral("qindrel")}));
}

TEST(Program, UnwritableDirectoryAndNoEngineInstalledStopsWithTheError) {
  const ProgramCopy copy;
  const QString program = copy.program();

  // Writes stop part-way through the library: no cut library may stay behind.
  ExpectMissingLibraryStop(RunWatched(program, {.file_size_limit = 16 * 1024}));
  EXPECT_EQ(Entries(copy.directory()), QStringList{QStringLiteral("qindrel")});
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

  ExpectSkin11Window(RunWatched(dir.filePath(QStringLiteral("start"))));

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
// only the packaged engine could stand in. The loader's own search is never asked.
TEST(Program, AFifoUnderTheLibraryNameNeitherBlocksNorLoads) {
  const ProgramCopy copy;
  const QString program = copy.program();
  const QString fifo = LibraryIn(copy.directory());
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);

  ExpectMissingLibraryStop(RunWatched(program));

  QTemporaryDir search;
  ASSERT_TRUE(QFile::copy(QStringLiteral(QINDREL_ENGINE_FILE), LibraryIn(search.path())));
  ExpectMissingLibraryStop(RunWatched(program, {.library_path = search.path()}));

  EXPECT_EQ(Entries(copy.directory()), (QStringList{QStringLiteral("SkinH_EL.dll"), QStringLiteral("qindrel")}));
  EXPECT_TRUE(std::filesystem::is_fifo(Native(fifo)));
}

// Qt reads options of its own from a command line; the program takes none, so a start with
// some comes up exactly as one without.
TEST(Program, ArgumentsChangeNothing) {
  const ProgramCopy copy;
  QTemporaryDir dir;
  const QString sheet = dir.filePath(QStringLiteral("red.qss"));
  {
    QFile file(sheet);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("* { background: #ff0000; }");
  }

  const WatchedRun run = RunWatched(copy.program(), {.arguments = {QStringLiteral("-reverse"), QStringLiteral("-stylesheet"), sheet}});

  ExpectSkin11Window(run);
  ASSERT_TRUE(run.window.has_value());
  EXPECT_FALSE((*run.window)[QStringLiteral("rightToLeft")].toBool());
}

// The directory a user starts the program from is no place to load code from: neither a
// library the program links against nor anything under the skin library's name there counts.
TEST(Program, NothingIsLoadedFromTheWorkingDirectory) {
  const ProgramCopy copy;
  const QString program = copy.program();
  QTemporaryDir working;
  ASSERT_TRUE(QFile::copy(QStringLiteral(QINDREL_EXIT_ON_LOAD_LIBRARY), working.filePath(QStringLiteral("libcurl.so.4"))));
  ASSERT_TRUE(QDir(working.path()).mkdir(QStringLiteral("SkinH_EL.dll")));

  // The program's own directory takes no file, and no engine is installed: the fatal stop, not
  // the planted library's exit.
  ExpectMissingLibraryStop(RunWatched(program, {.file_size_limit = 0, .working_directory = working.path()}));
}

// A copy in a folder that every user may write to (/tmp/tool/qindrel) looks for nothing in the
// folders around it: a library planted where a run path from the program's own place would
// lead (/tmp/lib/...) is never loaded.
TEST(Program, ACopyLoadsNothingFromTheFoldersAroundIt) {
  const ProgramCopy copy;
  const QString planted = copy.root() + QStringLiteral("/" QINDREL_PRIVATE_LIBDIR);
  ASSERT_TRUE(QDir().mkpath(planted));
  for (const QString& name : {QStringLiteral("libcurl.so.4"), QStringLiteral("libQt6Core.so.6"), QStringLiteral("SkinH_EL.dll")}) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(QINDREL_EXIT_ON_LOAD_LIBRARY), planted + u'/' + name));
  }

  ExpectSkin11Window(RunWatched(copy.program()));
}

// A symbolic link under the library's name beside the program is not followed, whoever owns
// what it points to: the one who made the link chose that. It counts as present, so nothing is
// written in its place either.
TEST(Program, ALinkUnderTheLibraryNameIsNotFollowed) {
  const ProgramCopy copy;
  const QString link = LibraryIn(copy.directory());
  ASSERT_TRUE(QFile::link(QStringLiteral(QINDREL_EXIT_ON_LOAD_LIBRARY), link));

  ExpectMissingLibraryStop(RunWatched(copy.program()));

  EXPECT_EQ(QFileInfo(link).symLinkTarget(), QStringLiteral(QINDREL_EXIT_ON_LOAD_LIBRARY));
}

// Qt's plugins come from Qt's own folder and QT_PLUGIN_PATH, never from beside the program:
// plugins planted in a copy's folder, where Qt looks by default, never run. The window is
// painted, which looks for image formats, and the platform asked for first is one that only the
// planted plugin offers, as a platform that is not installed would be.
TEST(Program, QtPluginsBesideACopyAreNotLoaded) {
  const ProgramCopy copy;
  const QDir directory(copy.directory());
  for (const auto& [folder, plugin] : {std::pair{"imageformats", QINDREL_PLANTED_IMAGE_PLUGIN},
                                       std::pair{"platforms", QINDREL_PLANTED_PLATFORM_PLUGIN}}) {
    ASSERT_TRUE(directory.mkdir(QLatin1StringView(folder)));
    ASSERT_TRUE(QFile::copy(QLatin1StringView(plugin),
                            directory.filePath(QLatin1StringView(folder) + QStringLiteral("/libplanted.so"))));
  }

  ExpectSkin11Window(RunWatched(copy.program(), {.platform = QStringLiteral("qindrelplanted;offscreen")}));
}

// A library beside the program that someone else could have written or could still change is
// not loaded; with no packaged engine, the start stops with the error instead of running it.
TEST(Program, ALibraryOthersCouldHaveWrittenIsNotLoaded) {
  const ProgramCopy copy;
  const QString library = LibraryIn(copy.directory());
  ASSERT_TRUE(QFile::copy(QStringLiteral(QINDREL_EXIT_ON_LOAD_LIBRARY), library));
  const QByteArray name = QFile::encodeName(library);

  ASSERT_EQ(::chmod(name.constData(), 0666), 0);
  ExpectMissingLibraryStop(RunWatched(copy.program()));
  ASSERT_EQ(::chmod(name.constData(), 0664), 0);
  ExpectMissingLibraryStop(RunWatched(copy.program()));
  if (::geteuid() == 0) {
    ASSERT_EQ(::chmod(name.constData(), 0644), 0);
    ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);  // nobody
    ExpectMissingLibraryStop(RunWatched(copy.program()));
  }
}

}  // namespace
}  // namespace qindrel::skin
