// ApplySkin with a recording library lying where the program looks first, in this test's own
// directory: what the program hands to the library's entry.

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <gtest/gtest.h>
#include <stdexcept>

#include "skin/apply_skin.h"
#include "skin/skin_set.h"
#include "helpers/recorded_call.h"

namespace qindrel::skin {
namespace {

QString LibraryBesideProgram() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/SkinH_EL.dll");
}

// The calls recorded by the library that ApplySkin loaded from the program's directory.
const std::vector<RecordedCall>& Calls() {
  void* library = dlopen(QFile::encodeName(LibraryBesideProgram()).constData(), RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) throw std::runtime_error("the library beside the program is not loaded");
  using Accessor = const std::vector<RecordedCall>* (*)();
  return *reinterpret_cast<Accessor>(dlsym(library, kRecordedCallsFunction))();
}

// The library stays loaded as long as the test keeps it.
class ApplySkinTest : public testing::Test {
 protected:
  SkinLibrary library_;
};

TEST_F(ApplySkinTest, HandsTheLibraryAFreshCopyOfTheSkinAndEmptyExtras) {
  const QFileInfo before(LibraryBesideProgram());
  ASSERT_TRUE(before.isFile()) << "the recording library belongs beside this test";

  ASSERT_TRUE(ApplySkin(11, library_));

  const RecordedCall& call = Calls().back();
  ASSERT_TRUE(call.data.has_value());
  EXPECT_TRUE(call.data->startsWith(".SHE"));
  EXPECT_EQ(*call.data, BuiltInSkin(11));
  EXPECT_EQ(call.size, BuiltInSkin(11).size());
  EXPECT_EQ(call.text, QByteArray(""));
  EXPECT_EQ(call.first, 0);
  EXPECT_EQ(call.second, 0);
  EXPECT_EQ(call.third, 0);

  const QFileInfo after(LibraryBesideProgram());
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(after.lastModified(), before.lastModified());
}

TEST_F(ApplySkinTest, EveryNumberOfTheSetHandsItsOwnSkin) {
  for (int number : {1, 2, 32, 33}) {
    ASSERT_TRUE(ApplySkin(number, library_));
    const RecordedCall& call = Calls().back();
    ASSERT_TRUE(call.data.has_value()) << number;
    EXPECT_EQ(*call.data, BuiltInSkin(number)) << number;
  }
}

TEST_F(ApplySkinTest, OtherNumbersHandANullAddressAndNoBytes) {
  ASSERT_TRUE(ApplySkin(11, library_));
  for (int number : {0, -1, 34, INT_MIN, INT_MAX}) {
    const size_t calls = Calls().size();
    ASSERT_TRUE(ApplySkin(number, library_));
    ASSERT_EQ(Calls().size(), calls + 1) << number;
    EXPECT_FALSE(Calls().back().data.has_value()) << number;
    EXPECT_EQ(Calls().back().size, 0) << number;
  }
}

}  // namespace
}  // namespace qindrel::skin
