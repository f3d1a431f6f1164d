// The program's run from start to exit: however the window closes, the loop ends normally.
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/main_window.h"
#include "app/program_font.h"
#include "app/start_program.h"
#include "support/message_box_closer.h"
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

}  // namespace
}  // namespace qindrel::app
