// The program's run from start to exit: however the window closes, the loop ends normally.
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "app/main_window.h"
#include "app/program_font.h"
#include "app/site_host_setup.h"
#include "app/start_program.h"
#include "harvest/search_url.h"
#include "support/loopback_site.h"
#include "support/message_box_closer.h"
#include "support/scoped_variable.h"
#include <gtest/gtest.h>

namespace qindrel::app {
namespace {

MainWindow* ShownMainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<MainWindow*>(widget); window != nullptr && window->isVisible()) return window;
  }
  return nullptr;
}

// Runs the program and, once its window is up, `close` on it. A guard ends a run whose window
// would not close, so a broken key rule fails the test instead of hanging it.
int RunProgramAndClose(const std::function<void(MainWindow&)>& close, bool* closed_by_guard) {
  *closed_by_guard = false;
  QTimer::singleShot(0, [&] {
    MainWindow* window = ShownMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->CitySelection(), 0);
    close(*window);
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    *closed_by_guard = true;
    QApplication::closeAllWindows();
  });
  guard.start(5000);
  return StartProgram();
}

TEST(StartProgramTest, EndsNormallyHoweverTheWindowIsClosed) {
  const std::pair<const char*, std::function<void(MainWindow&)>> ways[] = {
      {"close button", [](MainWindow& window) { window.close(); }},
      {"Esc", [](MainWindow& window) { QTest::keyClick(&window.Results(), Qt::Key_Escape); }},
      {"Esc in the open city list",
       [](MainWindow& window) {
         auto* cities = window.findChild<QComboBox*>(QStringLiteral("组合框1"));
         cities->showPopup();
         QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
       }},
  };
  for (const auto& [way, close] : ways) {
    SCOPED_TRACE(way);
    bool closed_by_guard = false;
    EXPECT_EQ(RunProgramAndClose(close, &closed_by_guard), 0);
    EXPECT_FALSE(closed_by_guard);
    EXPECT_EQ(ShownMainWindow(), nullptr);
  }
}

// The program's face is set where the program starts; building a window changes nothing of the
// application's own.
TEST(StartProgramTest, TheProgramsFontIsSetAtTheStartNotByTheWindow) {
  const QFont other(QStringLiteral("DejaVu Serif"), 20);
  QApplication::setFont(other);
  {
    ProcessValues values;
    MainWindow window(values);
    EXPECT_EQ(QApplication::font(), other);
  }

  QFont during;
  bool closed_by_guard = false;
  RunProgramAndClose([&](MainWindow& window) {
    during = QApplication::font();
    window.close();
  }, &closed_by_guard);
  EXPECT_EQ(during, ChineseFont());
}

// Qt's own texts read in the window's language, on screen and to a screen reader: the notice's
// one button is 确定, not OK.
TEST(StartProgramTest, TheNoticeButtonReadsInChinese) {
  test::MessageBoxCloser notices;
  bool closed_by_guard = false;
  const auto exportThenClose = [](MainWindow& window) {
    window.findChild<QPushButton*>(QStringLiteral("按钮_导出"))->click();
    window.close();
  };
  EXPECT_EQ(RunProgramAndClose(exportThenClose, &closed_by_guard), 0);
  EXPECT_FALSE(closed_by_guard);
  ASSERT_EQ(notices.Seen().size(), 1u);
  EXPECT_EQ(notices.Seen().front().button_texts, QStringList{QStringLiteral("确定")});
}

TEST(StartProgramTest, QindrelSiteHostPointsTheWindowAtItsSite) {
  test::LoopbackSite site([](const test::SeenRequest&) {
    return test::Reply{200, "<title>美食</title><span class=\"addr\">建国路1号</span>", {}};
  });
  const test::ScopedVariable variable("QINDREL_SITE_HOST", site.HostPort());
  int rows = 0;
  bool closed_by_guard = false;
  EXPECT_EQ(RunProgramAndClose([&](MainWindow& window) {
    window.GenerateButton().click();
    rows = window.RowCount();
    window.close();
  }, &closed_by_guard), 0);
  EXPECT_EQ(rows, 1);
  const std::vector<test::SeenRequest> requests = site.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("Host"), site.HostPort());
  EXPECT_TRUE(requests[0].target.starts_with("/search/category/2/10/")) << requests[0].target;
}

// A value that is no site host is named in one notice, like every notice of the program, before
// the window; the window then fetches from its built-in host.
TEST(StartProgramTest, AnInvalidSiteHostIsNamedInOneNoticeAndTheBuiltInHostServes) {
  for (const char* value : {"evil.example/x?", "user@shop.example", "shop.example:0", "<b>shop</b>"}) {
    SCOPED_TRACE(value);
    const test::ScopedVariable variable("QINDREL_SITE_HOST", value);
    test::MessageBoxCloser notices;
    ProcessValues values;
    values.site_host = "unchanged.example";
    SetUpSiteHost(values);
    EXPECT_EQ(values.site_host, harvest::DefaultSiteHost());
    ASSERT_EQ(notices.Seen().size(), 1u);
    const test::SeenBox& box = notices.Seen().front();
    EXPECT_EQ(box.title, QStringLiteral("信息："));
    EXPECT_TRUE(box.text.contains(QStringLiteral("QINDREL_SITE_HOST"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QString::fromUtf8(harvest::DefaultSiteHost()))) << box.text.toStdString();
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, QMessageBox::Ok);
    EXPECT_FALSE(box.has_parent);
  }

  // The whole program: the notice is answered, then the window comes up.
  const test::ScopedVariable variable("QINDREL_SITE_HOST", "evil.example/x?");
  test::MessageBoxCloser notices;
  std::optional<size_t> notices_when_shown;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (MainWindow* window = ShownMainWindow()) {
      watch.stop();
      notices_when_shown = notices.Seen().size();
      window->close();
    }
  });
  watch.start(10);
  EXPECT_EQ(StartProgram(), 0);
  EXPECT_EQ(notices_when_shown, 1u);
  EXPECT_EQ(notices.Seen().size(), 1u);
}

// With the built-in host, the window starts the sample site at its first fetch, not before, and
// ends it when it ends.
TEST(StartProgramTest, TheSampleSiteStartsAtTheFirstFetchAndEndsWithTheProgram) {
  if (harvest::DefaultSiteHost() != "127.0.0.1:8563") GTEST_SKIP() << "a build for another site host";
  QTemporaryDir runtime;
  QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const test::ScopedVariable runtime_variable("XDG_RUNTIME_DIR", runtime.path().toStdString());
  const test::ScopedVariable site_variable("QINDREL_SITE_HOST", std::nullopt);
  const QString socket = runtime.filePath(QStringLiteral("qindrel/sample-site.sock"));
  bool before_fetch = true;
  bool after_fetch = false;
  int rows = 0;
  bool closed_by_guard = false;
  EXPECT_EQ(RunProgramAndClose([&](MainWindow& window) {
    before_fetch = QFileInfo::exists(socket);
    window.GenerateButton().click();
    rows = window.RowCount();
    after_fetch = QFileInfo::exists(socket);
    window.close();
  }, &closed_by_guard), 0);
  EXPECT_FALSE(before_fetch);
  EXPECT_TRUE(after_fetch);
  EXPECT_GE(rows, 10);
  EXPECT_FALSE(QFileInfo::exists(socket)) << "the site outlived the program";
}

TEST(StartProgramTest, AValidSiteHostAsksNothing) {
  for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>(""),
                                                   std::optional<std::string>("shop.example:8080")}) {
    const test::ScopedVariable variable("QINDREL_SITE_HOST", value);
    test::MessageBoxCloser notices;
    ProcessValues values;
    SetUpSiteHost(values);
    EXPECT_EQ(values.site_host, value && !value->empty() ? *value : std::string(harvest::DefaultSiteHost()));
    EXPECT_TRUE(notices.Seen().empty());
  }
}

}  // namespace
}  // namespace qindrel::app
