// The skin engine as the program uses it: the carried image placed in a directory, loaded
// from there, and fed built-in skins, damaged skins and garbage.

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <thread>

#include "skin/engine/skin_format.h"
#include "skin/skin_library.h"
#include "skin/skin_set.h"
#include "helpers/library_in.h"

namespace qindrel::skin {
namespace {

using test::Native;

// The skin library is placed in a temporary directory and loaded once per suite, and entry_ is its
// resolved entry shared by all tests. Skins stay on the running application between tests, so each
// test attaches its own starting skin first.
class SkinEngine : public testing::Test {
 protected:
  // EnsureSkinLibrary writes the library before Load opens it from the same directory.
  static void SetUpTestSuite() {
    directory_ = new QTemporaryDir;
    EnsureSkinLibrary(Native(directory_->path()));
    library_ = new SkinLibrary(SkinLibrary::Load(Native(directory_->path()), {}));
    entry_ = library_->Entry();
  }
  // The application keeps nothing of the library once the skin is taken off: it can go.
  static void TearDownTestSuite() {
    qApp->setStyleSheet({});
    // The library goes before the temporary directory that holds its file.
    delete library_;
    delete directory_;
  }
  // A null entry fails every test at once, before any call through it.
  void SetUp() override { ASSERT_NE(entry_, nullptr); }

  // Passes only the bytes and their size; the empty text and zero integers carry nothing, as
  // IgnoresImpossibleArguments shows. Returns 1 when a skin is taken and 0 when refused.
  static int Attach(const QByteArray& data) {
    return entry_(reinterpret_cast<const unsigned char*>(data.constData()), static_cast<int>(data.size()),
                  "", 0, 0, 0);
  }

  // value() throws when a built-in cannot be read, which fails the test.
  static Skin BuiltIn(int number) { return ReadSkin(BuiltInSkin(number)).value(); }

  // Only an entry for group All counts; a skin that sets Window only per group, or not at all,
  // gives an invalid QColor.
  static QColor WindowColor(const Skin& skin) {
    for (const PaletteEntry& entry : skin.palette) {
      if (entry.role == QPalette::Window && entry.group == QPalette::All) return entry.color;
    }
    return {};
  }

  static inline QTemporaryDir* directory_ = nullptr;
  static inline SkinLibrary* library_ = nullptr;
  static inline SkinEntry entry_ = nullptr;
};

// `before` exists before the attach and `after` only after it. Both must end with the
// application's window colour, so the skin reaches existing widgets as well as new ones.
TEST_F(SkinEngine, DressesTheWholeApplicationInTheSkin) {
  QWidget before;
  ASSERT_EQ(Attach(BuiltInSkin(11)), 1);
  QWidget after;
  before.ensurePolished();
  after.ensurePolished();

  const Skin skin = BuiltIn(11);
  EXPECT_EQ(qApp->styleSheet(), skin.style_sheet);
  for (const PaletteEntry& entry : skin.palette) {
    // The application palette keeps separate groups, so an All entry is checked in Active.
    const QPalette::ColorGroup group = entry.group == QPalette::All ? QPalette::Active : entry.group;
    EXPECT_EQ(QApplication::palette().color(group, entry.role), entry.color) << entry.role;
  }
  const QColor window = QApplication::palette().color(QPalette::Window);
  EXPECT_EQ(before.palette().color(QPalette::Window), window);
  EXPECT_EQ(after.palette().color(QPalette::Window), window);
}

// The caller's buffer is overwritten with 0xff and freed right after the attach. A widget created
// afterwards must still wear skin 7, so the engine must hold its own copy.
TEST_F(SkinEngine, KeepsNothingOfTheCallersBytes) {
  QByteArray data = BuiltInSkin(7);
  ASSERT_EQ(Attach(data), 1);
  data.fill('\xff');
  data.clear();

  QWidget created;
  created.ensurePolished();
  EXPECT_EQ(qApp->styleSheet(), BuiltIn(7).style_sheet);
  EXPECT_EQ(created.palette().color(QPalette::Window), WindowColor(BuiltIn(7)));
}

TEST_F(SkinEngine, LaterSkinReplacesTheEarlierOne) {
  ASSERT_EQ(Attach(BuiltInSkin(22)), 1);
  ASSERT_EQ(Attach(BuiltInSkin(3)), 1);
  EXPECT_EQ(qApp->styleSheet(), BuiltIn(3).style_sheet);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), WindowColor(BuiltIn(3)));
}

// `what` names the case in test output through PrintTo.
struct Garbage {
  const char* what;
  QByteArray bytes;
};

void PrintTo(const Garbage& garbage, std::ostream* out) { *out << garbage.what; }

class IgnoredData : public SkinEngine, public testing::WithParamInterface<Garbage> {};

// Refused input must return 0 and leave both the sheet and the whole palette as skin 5 set them.
TEST_P(IgnoredData, LeavesTheSkinInForce) {
  ASSERT_EQ(Attach(BuiltInSkin(5)), 1);
  const QPalette palette = QApplication::palette();

  EXPECT_EQ(Attach(GetParam().bytes), 0);

  EXPECT_EQ(qApp->styleSheet(), BuiltIn(5).style_sheet);
  EXPECT_EQ(QApplication::palette(), palette);
}

// The fixed seed gives the same bytes on every run, so a failure repeats.
QByteArray Noise(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator generator(20240611);
  for (char& byte : bytes) byte = static_cast<char>(generator.bounded(256));
  return bytes;
}

// Inverts every bit of the byte at `at`, which must lie within `bytes`. The argument is taken by
// value, so the caller's array stays unchanged.
QByteArray Flipped(QByteArray bytes, qsizetype at) {
  bytes[at] = static_cast<char>(~bytes[at]);
  return bytes;
}

// The cases cover an empty file, a bare magic, random bytes with and without a magic, the
// library's own image, and a valid skin cut, altered or doubled.
INSTANTIATE_TEST_SUITE_P(
    Garbage, IgnoredData,
    testing::Values(
        Garbage{"no bytes", {}},
        Garbage{"magic only", ".SHE"},
        Garbage{"noise", Noise(65536)},
        Garbage{"noise after the magic", ".SHE 1 " + Noise(4096)},
        Garbage{"the engine's own file", SkinLibraryImage()},
        Garbage{"a skin cut in half", BuiltInSkin(11).first(BuiltInSkin(11).size() / 2)},
        Garbage{"a skin with one byte changed", Flipped(BuiltInSkin(11), 400)},
        Garbage{"two skins in a row", BuiltInSkin(11) + BuiltInSkin(12)}));

// Null data and sizes of 0 and -1 are refused. The same skin then passes with a null text and odd
// integers, so only data and size decide.
TEST_F(SkinEngine, IgnoresImpossibleArguments) {
  ASSERT_EQ(Attach(BuiltInSkin(5)), 1);
  const QByteArray skin = BuiltInSkin(11);
  const auto* bytes = reinterpret_cast<const unsigned char*>(skin.constData());

  EXPECT_EQ(entry_(nullptr, 100, "", 0, 0, 0), 0);
  EXPECT_EQ(entry_(bytes, 0, "", 0, 0, 0), 0);
  EXPECT_EQ(entry_(bytes, -1, "", 0, 0, 0), 0);
  EXPECT_EQ(entry_(bytes, static_cast<int>(skin.size()), nullptr, -7, 1 << 30, -1), 1)
      << "the text and the integers carry nothing";
  EXPECT_EQ(qApp->styleSheet(), BuiltIn(11).style_sheet);
}

// An attach from a thread other than the application's must return 0 and leave skin 5 in force.
TEST_F(SkinEngine, IgnoresCallsFromOtherThreads) {
  ASSERT_EQ(Attach(BuiltInSkin(5)), 1);
  int result = -1;
  std::thread([&] { result = Attach(BuiltInSkin(11)); }).join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(qApp->styleSheet(), BuiltIn(5).style_sheet);
}

}  // namespace
}  // namespace qindrel::skin
