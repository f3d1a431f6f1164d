// Placing the skin library next to the program, loading it from there, and the fatal box.

#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include "helpers/missing_entry_text.h"
#include "skin/missing_entry_box.h"
#include "skin/skin_library.h"
#include "support/message_box_closer.h"
#include "support/directory_listing.h"
#include "helpers/library_in.h"

namespace qindrel::skin {
namespace {

using test::Entries;
using test::Contents;
using test::Native;
using test::MessageBoxCloser;
using test::SeenBox;

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

const QDateTime kLongAgo(QDate(2020, 1, 2), QTime(3, 4, 5));

TEST(SkinLibraryImage, IsTheBuiltEngine) {
  const QByteArray image = SkinLibraryImage();
  EXPECT_FALSE(image.isEmpty());
  EXPECT_EQ(image, Contents(QStringLiteral(QINDREL_ENGINE_FILE)));
}

TEST(EnsureSkinLibrary, FreshDirectoryGetsTheWholeImageAndNothingElse) {
  QTemporaryDir dir;
  EnsureSkinLibrary(Native(dir.path()));
  EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("SkinH_EL.dll")});
  const QFileInfo library(LibraryIn(dir.path()));
  EXPECT_TRUE(library.isFile() && !library.isSymLink());
  EXPECT_TRUE(library.permissions().testFlag(QFile::ReadOther));
  EXPECT_EQ(Contents(library.filePath()), SkinLibraryImage());
}

// A snapshot of whatever lies at a path, for "left untouched".
struct EntryState {
  bool exists = false;
  bool isDir = false;
  QString linkTarget;
  QByteArray contents;
  QStringList children;
  QDateTime modified;

  static EntryState Of(const QString& path) {
    const QFileInfo info(path);
    return {info.exists() || info.isSymLink(), info.isDir(), info.symLinkTarget(),
            info.isFile() ? Contents(path) : QByteArray(), info.isDir() ? Entries(path) : QStringList(),
            info.exists() ? info.lastModified() : QDateTime()};
  }
  bool operator==(const EntryState&) const = default;
};

// Something a case puts in place before the call, named for the test's output.
struct Arrangement {
  const char* what;
  std::function<void(const QString& path)> make;
};

void PrintTo(const Arrangement& arrangement, std::ostream* out) { *out << arrangement.what; }

using Present = Arrangement;  // made at the library's path
class PresentEntry : public testing::TestWithParam<Present> {};

TEST_P(PresentEntry, IsLeftExactlyAsItIs) {
  QTemporaryDir dir;
  const QString path = LibraryIn(dir.path());
  GetParam().make(path);
  const EntryState before = EntryState::Of(path);
  ASSERT_TRUE(before.exists);

  EnsureSkinLibrary(Native(dir.path()));

  EXPECT_EQ(EntryState::Of(path), before);
  EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("SkinH_EL.dll")});
}

INSTANTIATE_TEST_SUITE_P(
    FileFolderOrLink, PresentEntry,
    testing::Values(
        Present{"another version of the library",
                [](const QString& path) {
                  WriteFile(path, "an older build");
                  QFile file(path);
                  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                  ASSERT_TRUE(file.setFileTime(kLongAgo, QFileDevice::FileModificationTime));
                }},
        Present{"an empty file", [](const QString& path) { WriteFile(path, {}); }},
        Present{"a folder", [](const QString& path) {
                  ASSERT_TRUE(QDir().mkpath(path));
                  WriteFile(path + QStringLiteral("/inside"), "x");
                }},
        Present{"a link to nowhere", [](const QString& path) {
                  ASSERT_TRUE(QFile::link(path + QStringLiteral(".missing"), path));
                }}));

TEST(EnsureSkinLibrary, UnwritablePlacesAreSilentlySkipped) {
  QTemporaryDir dir;
  const QString regularFile = dir.filePath(QStringLiteral("file"));
  WriteFile(regularFile, "x");

  for (const QString& place : {dir.filePath(QStringLiteral("missing")), regularFile}) {
    EnsureSkinLibrary(Native(place));
    EXPECT_FALSE(QFileInfo::exists(LibraryIn(place))) << place.toStdString();
  }
  EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("file")});
}

TEST(EnsureSkinLibrary, TwoStartsAtOnceLeaveOneWholeLibrary) {
  for (int round = 0; round < 20; ++round) {
    QTemporaryDir dir;
    std::thread other([&] { EnsureSkinLibrary(Native(dir.path())); });
    EnsureSkinLibrary(Native(dir.path()));
    other.join();
    ASSERT_EQ(Entries(dir.path()), QStringList{QStringLiteral("SkinH_EL.dll")}) << "round " << round;
    ASSERT_EQ(Contents(LibraryIn(dir.path())), SkinLibraryImage()) << "round " << round;
  }
}

// Where the program's directory cannot be found, a relative name would land in whatever
// directory the program was started from.
TEST(SkinLibrary, WithoutTheProgramsDirectoryNothingIsWrittenOrLoadedFromTheWorkingDirectory) {
  QTemporaryDir working;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(working.path()));

  EnsureSkinLibrary({});
  const QStringList written = Entries(working.path());
  ASSERT_TRUE(QFile::copy(QStringLiteral(QINDREL_ENGINE_FILE), QStringLiteral("SkinH_EL.dll")));
  const SkinEntry entry = SkinLibrary::Load({}, {}).Entry();
  QDir::setCurrent(before);

  EXPECT_EQ(written, QStringList{});
  EXPECT_EQ(entry, nullptr);
}

TEST(SkinLibraryLoad, FindsTheEntryOfThePlacedLibrary) {
  QTemporaryDir dir;
  EnsureSkinLibrary(Native(dir.path()));
  EXPECT_NE(SkinLibrary::Load(Native(dir.path()), {}).Entry(), nullptr);
}

// Whether a file of `directory` is mapped into this process.
bool Mapped(const QString& directory) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFile::encodeName(QDir(directory).canonicalPath()));
}

// The library is the owner's for as long as it keeps it, moved or not, and gone with it.
TEST(SkinLibraryLoad, TheLibraryIsUnloadedWhenItsOwnerGoes) {
  QTemporaryDir dir;
  EnsureSkinLibrary(Native(dir.path()));
  {
    SkinLibrary kept;
    {
      SkinLibrary loaded = SkinLibrary::Load(Native(dir.path()), {});
      ASSERT_NE(loaded.Entry(), nullptr);
      kept = std::move(loaded);
    }
    EXPECT_NE(kept.Entry(), nullptr);
    EXPECT_TRUE(Mapped(dir.path()));
  }
  EXPECT_FALSE(Mapped(dir.path()));
}

TEST(SkinLibraryLoad, ThePackagedEngineDirectoryIsAbsolute) {
  EXPECT_TRUE(PackagedEngineDirectory().is_absolute()) << PackagedEngineDirectory();
}

// Copies the engine to `directory` as a library file with `mode`.
void PlaceEngine(const QString& directory, mode_t mode) {
  ASSERT_TRUE(QDir().mkpath(directory));
  ASSERT_TRUE(QFile::copy(QStringLiteral(QINDREL_ENGINE_FILE), LibraryIn(directory)));
  ASSERT_EQ(::chmod(QFile::encodeName(LibraryIn(directory)).constData(), mode), 0);
}

// The packaged engine stands in wherever the program's directory offers nothing loadable.
TEST(SkinLibraryLoad, TakesThePackagedEngineWhenTheProgramsDirectoryHasNone) {
  QTemporaryDir dir;
  const QString packaged = dir.filePath(QStringLiteral("packaged"));
  PlaceEngine(packaged, 0644);
  const QString others = dir.filePath(QStringLiteral("others"));
  PlaceEngine(others, 0666);

  EXPECT_NE(SkinLibrary::Load(Native(dir.filePath(QStringLiteral("empty"))), Native(packaged)).Entry(), nullptr);
  EXPECT_NE(SkinLibrary::Load(Native(others), Native(packaged)).Entry(), nullptr);
  EXPECT_NE(SkinLibrary::Load({}, Native(packaged)).Entry(), nullptr);
  EXPECT_EQ(SkinLibrary::Load(Native(others), Native(others)).Entry(), nullptr);
}

// A folder that every user may write to holds a library that someone else put there: loading
// it would run that user's code as whoever starts the program.
TEST(SkinLibraryLoad, ALibraryAnotherUserOwnsIsNotLoaded) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  QTemporaryDir dir;
  PlaceEngine(dir.path(), 0644);
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(::chown(QFile::encodeName(LibraryIn(dir.path())).constData(), kNobody, kNobody), 0);
  EXPECT_EQ(SkinLibrary::Load(Native(dir.path()), {}).Entry(), nullptr);
}

// Nothing usable in the directory, and no packaged engine to fall back on.
using Unusable = Arrangement;  // made from the program's directory
class UnusableLibrary : public testing::TestWithParam<Unusable> {};

TEST_P(UnusableLibrary, GivesNoEntry) {
  QTemporaryDir dir;
  const QString directory = dir.filePath(QStringLiteral("program"));
  GetParam().make(directory);
  EXPECT_EQ(SkinLibrary::Load(Native(directory), {}).Entry(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    NothingToLoad, UnusableLibrary,
    testing::Values(
        Unusable{"no directory", [](const QString&) {}},
        Unusable{"no file", [](const QString& d) { ASSERT_TRUE(QDir().mkpath(d)); }},
        Unusable{"a folder of that name",
                 [](const QString& d) { ASSERT_TRUE(QDir().mkpath(LibraryIn(d))); }},
        // Opened the usual way, it would block the start for good, waiting for a writer.
        Unusable{"a FIFO of that name",
                 [](const QString& d) {
                   ASSERT_TRUE(QDir().mkpath(d));
                   ASSERT_EQ(::mkfifo(QFile::encodeName(LibraryIn(d)).constData(), 0644), 0);
                 }},
        Unusable{"a library cut after its headers",
                 [](const QString& d) {
                   ASSERT_TRUE(QDir().mkpath(d));
                   WriteFile(LibraryIn(d), SkinLibraryImage().first(4096));
                 }},
        // Others, or the group, could have changed it since its owner wrote it.
        Unusable{"a library others may write", [](const QString& d) { PlaceEngine(d, 0646); }},
        Unusable{"a library its group may write", [](const QString& d) { PlaceEngine(d, 0664); }},
        Unusable{"a library without the entry", [](const QString& d) {
                   ASSERT_TRUE(QDir().mkpath(d));
                   ASSERT_TRUE(QFile::copy(QStringLiteral(QINDREL_NO_ENTRY_LIBRARY), LibraryIn(d)));
                 }}));

TEST(MissingEntryBox, ShowsTheErrorOwnedByNoWindowUntilClosed) {
  std::vector<SeenBox> seen;
  MessageBoxCloser closer([&](const SeenBox& box) { seen.push_back(box); });

  ShowMissingEntryBox();

  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, QStringLiteral("错误"));
  EXPECT_EQ(seen[0].text,
            MissingEntryText());
  EXPECT_EQ(seen[0].icon, QMessageBox::Critical);
  EXPECT_EQ(seen[0].buttons, QMessageBox::Ok);
  EXPECT_FALSE(seen[0].has_parent);
}

}  // namespace
}  // namespace qindrel::skin
