// The result list's operations, with rows that do not exist and texts the model must keep whole.
#include <QHeaderView>
#include <QTest>

#include "main_window_fixture.h"
#include "support/message_box_closer.h"

namespace qindrel::app {
namespace {

using text::AnsiText;

class ResultListTest : public MainWindowTest {
 protected:
  ResultList& list() { return window_->Results(); }

  void AddRows(std::initializer_list<const char*> addresses) {
    for (const char* address : addresses) {
      const int row = list().AppendRow();
      list().SetCellText(row, 0, AnsiText(std::to_string(row + 1)));
      list().SetCellText(row, 1, AnsiText::FromUtf8(address));
    }
  }

  QPoint CellCenter(int row, int column) {
    return list().visualRect(list().model()->index(row, column)).center();
  }

  test::MessageBoxCloser notices_;  // a double-click on a row confirms the copy
};

TEST_F(ResultListTest, AppendGivesTheIndexOfTheNewEmptyRow) {
  EXPECT_EQ(list().AppendRow(), 0);
  EXPECT_EQ(list().AppendRow(), 1);
  EXPECT_EQ(list().AppendRow(), 2);
  EXPECT_EQ(list().RowCount(), 3);
  EXPECT_TRUE(list().CellText(2, 0).empty());
  EXPECT_TRUE(list().CellText(2, 1).empty());
  EXPECT_TRUE(list().SelectedRows().empty());
}

TEST_F(ResultListTest, DeleteRowMovesTheLaterRowsUp) {
  AddRows({"朝阳区建国路1号", "海淀区中关村大街2号", "东城区东单北大街3号"});
  list().DeleteRows(0, 1);
  ASSERT_EQ(list().RowCount(), 2);
  EXPECT_EQ(list().CellText(0, 1), AnsiText::FromUtf8("海淀区中关村大街2号"));
  EXPECT_EQ(list().CellText(1, 1), AnsiText::FromUtf8("东城区东单北大街3号"));
}

TEST_F(ResultListTest, DeleteRowsKeepsToTheRowsThatExist) {
  AddRows({"a", "b", "c", "d"});
  list().DeleteRows(-2, 3);  // of rows -2..0 only row 0 exists
  list().DeleteRows(2, 5);   // rows 2.. of the three left: "d"
  ASSERT_EQ(list().RowCount(), 2);
  EXPECT_EQ(list().CellText(0, 1), AnsiText("b"));
  EXPECT_EQ(list().CellText(1, 1), AnsiText("c"));
  list().DeleteRows(0, list().RowCount());
  EXPECT_EQ(list().RowCount(), 0);
}

TEST_F(ResultListTest, RowsThatDoNotExistChangeNothingAndReadEmpty) {
  AddRows({"朝阳区建国路1号"});
  for (int row : {-1, 1, 7}) {
    SCOPED_TRACE(row);
    list().SetCellText(row, 1, AnsiText("x"));
    list().DeleteRows(row, 1);
    EXPECT_TRUE(list().CellText(row, 1).empty());
  }
  list().SetCellText(0, 2, AnsiText("x"));
  EXPECT_TRUE(list().CellText(0, 2).empty());
  ASSERT_EQ(list().RowCount(), 1);
  EXPECT_EQ(list().CellText(0, 1), AnsiText::FromUtf8("朝阳区建国路1号"));
}

TEST_F(ResultListTest, CellsKeepTheirExactBytes) {
  // A four-byte character and a lone lead byte (a cut character), after a short and after a
  // long run of text: the cell gives back what was written, though the screen can only show a
  // mark for the cut, and of the long one only its beginning.
  const std::string tail = "\x95\x32\x82\x36\xD6";  // U+20000 (four bytes in GB18030), a cut
  for (int length : {3, 3000}) {
    SCOPED_TRACE(length);
    std::string bytes;
    for (int i = 0; i < length; ++i) bytes += "\xB5\xD8";  // 地
    bytes += tail;
    const int row = list().AppendRow();
    list().SetCellText(row, 1, AnsiText(bytes));
    EXPECT_EQ(list().CellText(row, 1).bytes(), bytes);
    const QString shown = list().model()->index(row, 1).data().toString();
    const QString whole = QString(length, QChar(0x5730)) + QString::fromUcs4(U"\U00020000\uFFFD");
    EXPECT_TRUE(whole.startsWith(shown));
    EXPECT_EQ(shown == whole, length == 3);
  }
}

TEST_F(ResultListTest, ClicksSelectWholeSingleRowsAndEmptyAreaSelectsNone) {
  AddRows({"朝阳区建国路1号", "海淀区中关村大街2号", "东城区东单北大街3号"});
  QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, CellCenter(1, 1));
  EXPECT_EQ(list().SelectedRows(), std::vector<int>{1});
  QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, CellCenter(2, 0));
  EXPECT_EQ(list().SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(list().selectionModel()->selectedIndexes().size(), 2);  // both cells of the row

  const QPoint belowLastRow(20, list().viewport()->height() - 5);
  ASSERT_FALSE(list().indexAt(belowLastRow).isValid());
  QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, belowLastRow);
  EXPECT_TRUE(list().SelectedRows().empty());
}

TEST_F(ResultListTest, TheSelectionShowsOnlyWhileTheListHasTheFocus) {
  AddRows({"朝阳区建国路1号", "海淀区中关村大街2号"});
  QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, CellCenter(0, 0));
  ASSERT_EQ(list().SelectedRows(), std::vector<int>{0});
  // The empty right end of a selected cell shows its background: highlight or plain.
  const QPoint selected = list().visualRect(list().model()->index(0, 1)).topRight() + QPoint(-3, 3);
  const QPoint plain = list().visualRect(list().model()->index(1, 1)).topRight() + QPoint(-3, 3);

  list().setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(list().hasFocus());
  QImage shown = list().viewport()->grab().toImage();
  EXPECT_NE(shown.pixel(selected), shown.pixel(plain));

  Find("按钮_生成")->setFocus();
  QApplication::processEvents();
  ASSERT_FALSE(list().hasFocus());
  shown = list().viewport()->grab().toImage();
  EXPECT_EQ(shown.pixel(selected), shown.pixel(plain));
  EXPECT_EQ(list().SelectedRows(), std::vector<int>{0});  // still selected, only not shown
}

TEST_F(ResultListTest, HeadersAreFixedAndTheListIsNeverSortedOrEdited) {
  EXPECT_EQ(list().model()->headerData(0, Qt::Horizontal).toString(), "序号");
  EXPECT_EQ(list().model()->headerData(1, Qt::Horizontal).toString(), "地址");
  EXPECT_EQ(list().columnWidth(0), 40);
  EXPECT_EQ(list().columnWidth(1), 414);
  EXPECT_FALSE(list().horizontalHeader()->sectionsClickable());
  EXPECT_FALSE(list().isSortingEnabled());
  EXPECT_TRUE(list().showGrid());
  EXPECT_EQ(list().editTriggers(), QAbstractItemView::NoEditTriggers);

  AddRows({"b", "a"});
  QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, CellCenter(0, 1));
  QTest::keyClick(list().viewport(), Qt::Key_F2);
  EXPECT_EQ(list().CellText(0, 1), AnsiText("b"));
  EXPECT_EQ(list().CellText(1, 1), AnsiText("a"));
}

}  // namespace
}  // namespace qindrel::app
