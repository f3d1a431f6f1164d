// Copying a row by double-click and the export notice, in the real window.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "harvest_site_fixture.h"

namespace qindrel::app {
namespace {

const QString kCopied = QStringLiteral("已复制到粘贴板中。");
const QString kExportNotice = QStringLiteral("暂时不支持导出功能，请双击生成的地址自动复制到粘贴板。");

class ListActionsTest : public HarvestSiteTest {
 protected:
  void Harvest(const std::string& page) {
    Serve(page);
    Click("按钮_生成");
  }

  void ExpectOneNotice(const QString& text) {
    ASSERT_EQ(notices_.Seen().size(), 1u);
    const test::SeenBox& notice = notices_.Seen().front();
    EXPECT_EQ(notice.title, "信息：");
    EXPECT_EQ(notice.text, text);
    EXPECT_EQ(notice.icon, QMessageBox::NoIcon);
    EXPECT_EQ(notice.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_FALSE(notice.has_parent);
  }
};

TEST_F(ListActionsTest, DoubleClickCopiesExactlyTheAddressColumn) {
  Harvest(ResultPage("朝阳区美食", Addresses(8, "朝阳区建国路")));
  QGuiApplication::clipboard()->setText("earlier");
  DoubleClickRow(5);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "朝阳区美食朝阳区建国路6号");
  EXPECT_EQ(values_.last_selection, std::vector<int>{5});
  ExpectOneNotice(kCopied);
}

TEST_F(ListActionsTest, ALongAddressIsCopiedWhole) {
  const std::string road(600, 'x');
  Harvest(ResultPage("美食", {road + "路1号"}));
  DoubleClickRow(0);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "美食" + road + "路1号");
  ExpectOneNotice(kCopied);
}

TEST_F(ListActionsTest, AnEmptyAddressCopiesAnEmptyTextAndConfirms) {
  Harvest("<span class=\"addr\"></span>");
  QGuiApplication::clipboard()->setText("earlier");
  DoubleClickRow(0);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
  ExpectOneNotice(kCopied);
}

// A page can put characters in an address that steer a terminal, turn text around or break its
// line; they never reach the clipboard, while the row keeps them.
TEST_F(ListActionsTest, WhatCouldSteerWhereItIsPastedIsLeftOut) {
  struct Case {
    std::string address;
    QString copied;
  };
  const std::vector<Case> cases = {
      {"路1号\r\x1b[201~rm -rf ~\r", QStringLiteral("美食路1号[201~rm -rf ~")},
      {"\t路\x01\x1f" "2号\x7f", QStringLiteral("美食路2号")},
      {"\u202e号3路\u202c \u2066x\u2069\u202a", QStringLiteral("美食号3路 x")},
      {"\u0085路\u009b4号\u0080\u009f", QStringLiteral("美食路4号")},
      // The marks that turn text around, and the line and paragraph separators.
      {"\u200e路\u061c5号\u200f\u2028\u2029", QStringLiteral("美食路5号")},
      // Neighbours of what is left out, and a character outside the basic plane, stay.
      {"\u200d路\u061b\u00a06号\u2065\u206a\u2027\u202f\U0001F600 ~",
       QStringLiteral("美食\u200d路\u061b\u00a06号\u2065\u206a\u2027\u202f\U0001F600 ~")},
  };
  std::vector<std::string> addresses;
  for (const Case& c : cases) addresses.push_back(c.address);
  Harvest(ResultPage("美食", addresses));
  ASSERT_EQ(window_->RowCount(), static_cast<int>(cases.size()));

  for (int row = 0; row < window_->RowCount(); ++row) {
    SCOPED_TRACE(row);
    DoubleClickRow(row);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), cases[row].copied);
    EXPECT_EQ(Cell(row, 1), "美食" + cases[row].address);
  }
}

TEST_F(ListActionsTest, DoubleClickBelowTheRowsCopiesNothingAndSaysNothing) {
  Harvest(ResultPage("美食", Addresses(2, "建国路")));
  QGuiApplication::clipboard()->setText("earlier");
  DoubleClickAt(QPoint(20, window_->Results().viewport()->height() - 5));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "earlier");
  EXPECT_TRUE(values_.last_selection.empty());
  EXPECT_TRUE(notices_.Seen().empty());
}

// Someone without a mouse copies with the keyboard: Ctrl+C in the list does what a double-click
// on the selected row does, and nothing when no row is selected.
TEST_F(ListActionsTest, CtrlCInTheListCopiesTheSelectedRowLikeADoubleClick) {
  Harvest(ResultPage("美食", {"建国路1号\x1b[201~", "光华路2号"}));
  ResultList& list = window_->Results();
  list.setFocus();
  QGuiApplication::clipboard()->setText("earlier");

  QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);  // nothing selected yet
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "earlier");
  EXPECT_TRUE(notices_.Seen().empty());

  QTest::keyClick(&list, Qt::Key_Down);
  QTest::keyClick(&list, Qt::Key_Down);
  ASSERT_EQ(list.SelectedRows(), std::vector<int>{1});
  QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "美食光华路2号");
  EXPECT_EQ(values_.last_selection, std::vector<int>{1});
  ExpectOneNotice(kCopied);

  QTest::keyClick(&list, Qt::Key_Up);
  QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "美食建国路1号[201~");
  EXPECT_EQ(notices_.Seen().size(), 2u);
}

TEST_F(ListActionsTest, ExportShowsItsNoticeInEveryState) {
  Click("按钮_导出");  // idle, empty list
  Harvest(ResultPage("美食", Addresses(2, "建国路")));
  Click("按钮_导出");  // paging, with rows
  Click("按钮_取消");
  Click("按钮_导出");  // idle again
  ASSERT_EQ(notices_.Seen().size(), 3u);
  for (const test::SeenBox& notice : notices_.Seen()) {
    EXPECT_EQ(notice.title, "信息：");
    EXPECT_EQ(notice.text, kExportNotice);
  }
  EXPECT_EQ(window_->RowCount(), 0);
}

TEST_F(ListActionsTest, EnterOnTheListShowsTheExportNotice) {
  Harvest(ResultPage("美食", Addresses(2, "建国路")));
  window_->Results().setFocus();
  QTest::keyClick(&window_->Results(), Qt::Key_Return);
  ExpectOneNotice(kExportNotice);
  EXPECT_EQ(window_->RowCount(), 2);
}

}  // namespace
}  // namespace qindrel::app
