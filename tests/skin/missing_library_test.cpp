// ApplySkin in a program whose directory holds a folder named like the library, with no
// library on the standard search path: the fatal box, then the stop.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <filesystem>

#include "skin/apply_skin.h"
#include "skin/skin_library.h"
#include "helpers/missing_entry_text.h"
#include "support/message_box_closer.h"

namespace qindrel::skin {
namespace {

using test::MessageBoxCloser;
using test::SeenBox;

TEST(ApplySkin, WithoutLoadableLibraryShowsTheErrorAndTellsToStop) {
  // The packaged engine's place is fixed when the program is built, outside the build tree: an
  // engine installed there on this machine would stand in, and the test would prove nothing.
  const std::filesystem::path packaged = SkinLibraryPath(PackagedEngineDirectory());
  ASSERT_FALSE(std::filesystem::exists(packaged)) << packaged << " is installed on this machine";
  const QString blocker = QCoreApplication::applicationDirPath() + QStringLiteral("/SkinH_EL.dll");
  ASSERT_TRUE(QDir().mkpath(blocker));
  ASSERT_TRUE(QDir(blocker).isEmpty());

  std::vector<SeenBox> seen;
  MessageBoxCloser closer([&](const SeenBox& box) { seen.push_back(box); });

  SkinLibrary library;
  EXPECT_FALSE(ApplySkin(11, library));
  EXPECT_EQ(library.Entry(), nullptr);

  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, QStringLiteral("错误"));
  EXPECT_EQ(seen[0].text,
            MissingEntryText());
  EXPECT_EQ(seen[0].icon, QMessageBox::Critical);
  EXPECT_FALSE(seen[0].has_parent);
  EXPECT_TRUE(QFileInfo(blocker).isDir());
  EXPECT_TRUE(QDir(blocker).isEmpty());
}

}  // namespace
}  // namespace qindrel::skin
