// The opening states of the window and its keyboard rules.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include "main_window_fixture.h"
#include "support/message_box_closer.h"

namespace qindrel::app {
namespace {

using WindowStatesTest = MainWindowTest;

// The mode list shows 模式一 while its current index is -1, so that text stays on screen without any
// item being selected; only Next page and the mode list open disabled.
TEST_F(WindowStatesTest, OpensIdleWithBeijingSelected) {
  EXPECT_TRUE(Find("按钮_生成")->isEnabled());
  EXPECT_FALSE(Find("按钮_下一页")->isEnabled());
  EXPECT_TRUE(Find("按钮_取消")->isEnabled());
  EXPECT_TRUE(Find("按钮_导出")->isEnabled());
  EXPECT_TRUE(Find("组合框1")->isEnabled());
  EXPECT_FALSE(Find("组合框2")->isEnabled());
  EXPECT_TRUE(Find("超级列表框1")->isEnabled());
  EXPECT_EQ(window_->CitySelection(), 0);
  EXPECT_EQ(Find<QComboBox>("组合框1")->currentText(), "北京");
  EXPECT_EQ(Find<QComboBox>("组合框2")->currentIndex(), -1);
  EXPECT_EQ(Find<QComboBox>("组合框2")->currentText(), "模式一");
  EXPECT_EQ(window_->RowCount(), 0);
}

// Each harvest::Control value must reach the widget with the matching object name, so these checks
// read the widgets by name rather than through the window's own getters.
TEST_F(WindowStatesTest, ControlOperationsReachTheNamedControls) {
  window_->SetControlEnabled(harvest::Control::kNextPageButton, true);
  window_->SetControlEnabled(harvest::Control::kGenerateButton, false);
  window_->SetControlEnabled(harvest::Control::kCityList, false);
  EXPECT_TRUE(Find("按钮_下一页")->isEnabled());
  EXPECT_FALSE(Find("按钮_生成")->isEnabled());
  EXPECT_FALSE(Find("组合框1")->isEnabled());

  window_->SelectCity(3);
  EXPECT_EQ(window_->CitySelection(), 3);
  // -1 is accepted and read back unchanged, the same index a combo box reports when nothing is
  // selected.
  window_->SelectCity(-1);
  EXPECT_EQ(window_->CitySelection(), -1);

  window_->SetStatusText(text::AnsiText::FromUtf8("现在已经生成了3条地址！"));
  const QList<QLabel*> parts = Find<QStatusBar>("状态条1")->findChildren<QLabel*>();
  ASSERT_EQ(parts.size(), 1);
  EXPECT_EQ(parts.first()->text(), "现在已经生成了3条地址！");
  // The status text sits in exactly one label of the status bar, and that label's width is
  // expected to be 483 pixels.
  EXPECT_EQ(parts.first()->width(), 483);
}

class WindowKeysTest : public MainWindowTest {
 protected:
  // Records which of the four buttons a key clicks.
  void SetUp() override {
    MainWindowTest::SetUp();
    for (const char* name : {"按钮_生成", "按钮_下一页", "按钮_取消", "按钮_导出"}) {
      // `name` points to a string literal, which lives for the whole program, so the lambda can
      // keep the pointer after SetUp returns.
      QObject::connect(Find<QPushButton>(name), &QPushButton::clicked, [this, name] { clicked_.push_back(name); });
    }
  }

  // The window's key rules depend on which control has the focus, so the target takes the focus
  // before it receives the key.
  void PressOn(const char* name, Qt::Key key) {
    QWidget* target = Find(name);
    target->setFocus();
    QTest::keyClick(target, key);
  }

  std::vector<std::string> clicked_;
  test::MessageBoxCloser notices_;  // Export answers with a notice
};

TEST_F(WindowKeysTest, EnterClicksTheFocusedButton) {
  PressOn("按钮_取消", Qt::Key_Return);
  PressOn("按钮_生成", Qt::Key_Enter);
  EXPECT_EQ(clicked_, (std::vector<std::string>{"按钮_取消", "按钮_生成"}));
}

// From a control that is not a button, Enter clicks the first enabled button in the order Export,
// Next page, Cancel.
TEST_F(WindowKeysTest, EnterElsewhereClicksTheFirstEnabledButtonInOrder) {
  PressOn("超级列表框1", Qt::Key_Return);
  PressOn("组合框1", Qt::Key_Return);
  EXPECT_EQ(clicked_, (std::vector<std::string>{"按钮_导出", "按钮_导出"}));

  // Export disabled (it never is in use): the next in order is Next page, then Cancel.
  Find("按钮_导出")->setEnabled(false);
  // Export and Next page are both disabled here, so this press clicks Cancel. Once Next page is
  // enabled on the next line, the same press clicks Next page.
  PressOn("超级列表框1", Qt::Key_Return);
  window_->SetControlEnabled(harvest::Control::kNextPageButton, true);
  PressOn("超级列表框1", Qt::Key_Return);
  EXPECT_EQ(clicked_, (std::vector<std::string>{"按钮_导出", "按钮_导出", "按钮_取消", "按钮_下一页"}));
}

// Down changes the selection on the focused list from 0 to 1, clicks no button and leaves the
// window open.
TEST_F(WindowKeysTest, OtherKeysReachTheFocusedControl) {
  window_->SelectCity(0);
  PressOn("组合框1", Qt::Key_Down);
  EXPECT_EQ(window_->CitySelection(), 1);
  EXPECT_TRUE(clicked_.empty());
  EXPECT_TRUE(window_->isVisible());
}

// Esc closes the window without going through the Cancel button.
TEST_F(WindowKeysTest, EscClosesTheWindowFromAnyControl) {
  PressOn("超级列表框1", Qt::Key_Escape);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(clicked_.empty());
}

// A single Esc sent to the popup must close both the popup and the window, not only the popup.
TEST_F(WindowKeysTest, EscClosesTheWindowWhileTheCityListIsOpen) {
  auto* cities = Find<QComboBox>("组合框1");
  cities->showPopup();
  QApplication::processEvents();
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  QTest::keyClick(popup, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_FALSE(window_->isVisible());
}

// Down moves the highlight to the second city, yet Enter leaves the selection at 0. The open list
// is treated like any other control, so Enter clicks Export.
TEST_F(WindowKeysTest, EnterInTheOpenCityListShowsTheExportNoticeAndPicksNothing) {
  auto* cities = Find<QComboBox>("组合框1");
  cities->showPopup();
  QApplication::processEvents();
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  QTest::keyClick(cities->view(), Qt::Key_Down);
  QTest::keyClick(cities->view(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(window_->CitySelection(), 0);
  EXPECT_EQ(clicked_, (std::vector<std::string>{"按钮_导出"}));
  ASSERT_EQ(notices_.Seen().size(), 1u);
  EXPECT_TRUE(window_->isVisible());
}

// Switching to page 1 hides the focused Cancel button, so the focus moves to something visible.
// Enter there clicks Export, and the page does not change.
TEST_F(WindowKeysTest, EnterOnTheNotesPageShowsTheExportNotice) {
  // The focused button goes out of sight with its page and is not the one Enter clicks.
  Find("按钮_取消")->setFocus();
  auto* tabs = Find<QTabWidget>("选择夹1");
  tabs->setCurrentIndex(1);
  QApplication::processEvents();
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_TRUE(focused->isVisible());
  QTest::keyClick(focused, Qt::Key_Return);
  EXPECT_EQ(clicked_, (std::vector<std::string>{"按钮_导出"}));
  EXPECT_EQ(notices_.Seen().size(), 1u);
  EXPECT_EQ(tabs->currentIndex(), 1);
}

// Tab and Shift+Tab walk the controls that can take the focus, in reading order, and leave the
// result list once it has rows without moving its selection.
class TabOrderTest : public MainWindowTest {
 protected:
  // The names of the controls the focus visits from `start`, pressing `key` until it comes back.
  std::vector<std::string> Walk(const char* start, Qt::Key key) {
    Find(start)->setFocus();
    std::vector<std::string> visited;
    // The 20-press cap ends a walk whose focus never returns to `start`.
    for (int presses = 0; presses < 20; ++presses) {
      QWidget* focused = QApplication::focusWidget();
      if (focused == nullptr) break;
      visited.push_back(focused->objectName().toStdString());
      QTest::keyClick(focused, key);
      // The walk stops as soon as the focus comes back to `start`, so `start` appears only once,
      // at the head of the list.
      if (QApplication::focusWidget() == Find(start)) break;
    }
    return visited;
  }
};

// The list has three rows with row 1 selected. The list is a single stop in the walk, and passing
// through it must leave that selection unchanged.
TEST_F(TabOrderTest, SettingsPageInReadingOrderBothWays) {
  for (int row = 0; row < 3; ++row) window_->SetCellText(window_->AppendRow(), 1, text::AnsiText::FromUtf8("地址"));
  window_->Results().selectRow(1);

  // Next page is left out because it is disabled. qt_tabwidget_tabbar is the object name Qt gives
  // the tab widget's tab bar.
  const std::vector<std::string> forward{"组合框1", "按钮_生成", "按钮_取消", "按钮_导出", "超级列表框1",
                                         "qt_tabwidget_tabbar"};
  EXPECT_EQ(Walk("组合框1", Qt::Key_Tab), forward);
  const std::vector<std::string> backward{"组合框1", "qt_tabwidget_tabbar", "超级列表框1", "按钮_导出", "按钮_取消",
                                          "按钮_生成"};
  EXPECT_EQ(Walk("组合框1", Qt::Key_Backtab), backward);
  EXPECT_EQ(window_->Results().SelectedRows(), std::vector<int>{1});

  // Next page joins the walk once it is enabled.
  window_->SetControlEnabled(harvest::Control::kNextPageButton, true);
  // Index 0 is the start itself, so index 1 is the control that comes straight after Generate.
  EXPECT_EQ(Walk("按钮_生成", Qt::Key_Tab)[1], "按钮_下一页");
}

TEST_F(TabOrderTest, NotesPageKeepsTheFocusOnItsTabStrip) {
  auto* tabs = Find<QTabWidget>("选择夹1");
  tabs->setCurrentIndex(1);
  QApplication::processEvents();
  // Nothing on the notes page takes the focus, and the hidden controls of the other page never do.
  EXPECT_EQ(Walk("qt_tabwidget_tabbar", Qt::Key_Tab), std::vector<std::string>{"qt_tabwidget_tabbar"});
  EXPECT_EQ(Walk("qt_tabwidget_tabbar", Qt::Key_Backtab), std::vector<std::string>{"qt_tabwidget_tabbar"});
  EXPECT_EQ(tabs->currentIndex(), 1);
}

}  // namespace
}  // namespace qindrel::app
