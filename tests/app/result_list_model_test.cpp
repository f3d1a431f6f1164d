// ResultListModel on its own, watched by Qt's model tester: every change it makes must reach
// a view as exactly the signals that describe it, or the view shows stale rows or reads past
// the end.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "app/result_list_model.h"

namespace qindrel::app {
namespace {

using text::AnsiText;

// The tester reports a broken rule as a warning of its own category; the test collects them.
QStringList modelTestWarnings;

// Debug messages and messages from every other category are dropped. They are not passed on to the
// previous handler, so they go unshown while a test runs.
void CollectModelTestWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && QLatin1StringView(context.category) == QLatin1StringView("qt.modeltest")) {
    modelTestWarnings << message;
  }
}

class ResultListModelTest : public testing::Test {
 protected:
  void SetUp() override {
    modelTestWarnings.clear();
    // Installed in SetUp, after the members are built, so it collects what the tester reports on
    // each change a test makes.
    previousHandler_ = qInstallMessageHandler(CollectModelTestWarnings);
  }
  void TearDown() override {
    qInstallMessageHandler(previousHandler_);
    // Any rule the tester saw broken, anywhere in the test, fails it here, with the tester's
    // messages in the output.
    EXPECT_EQ(modelTestWarnings, QStringList());
  }

  void AddRow(const char* serial, const char* address) {
    // Each AddRow call raises one rowsInserted for the append and one dataChanged for each of the
    // two writes.
    const int row = model_.AppendRow();
    model_.SetCellText(row, 0, AnsiText(serial));
    model_.SetCellText(row, 1, AnsiText::FromUtf8(address));
  }

  QStringList Addresses() const {
    QStringList addresses;
    // Reads through data(), which is what a view shows, rather than through CellText.
    for (int row = 0; row < model_.rowCount(); ++row) addresses << model_.index(row, 1).data().toString();
    return addresses;
  }

  ResultListModel model_;
  // Declared after model_, so the model exists when the tester attaches. Warning mode logs broken
  // rules instead of aborting, which lets the handler collect them.
  QAbstractItemModelTester tester_{&model_, QAbstractItemModelTester::FailureReportingMode::Warning};
  QtMessageHandler previousHandler_ = nullptr;
};

TEST_F(ResultListModelTest, AppendedRowsAreAnnouncedAndReadBack) {
  QSignalSpy inserted(&model_, &QAbstractItemModel::rowsInserted);
  AddRow("1", "朝阳区建国路1号");
  AddRow("2", "海淀区中关村大街2号");

  ASSERT_EQ(inserted.size(), 2);
  // The rowsInserted arguments are parent, first and last. The second append is row 1, so first
  // and last are both 1.
  EXPECT_EQ(inserted[1][1].toInt(), 1);
  EXPECT_EQ(inserted[1][2].toInt(), 1);
  EXPECT_EQ(model_.rowCount(), 2);
  EXPECT_EQ(model_.columnCount(), 2);
  EXPECT_EQ(model_.index(1, 0).data().toString(), QStringLiteral("2"));
  EXPECT_EQ(Addresses(), (QStringList{QStringLiteral("朝阳区建国路1号"), QStringLiteral("海淀区中关村大街2号")}));
  EXPECT_EQ(model_.CellText(1, 1), AnsiText::FromUtf8("海淀区中关村大街2号"));
  // A table: no cell has children.
  EXPECT_EQ(model_.rowCount(model_.index(0, 0)), 0);
  EXPECT_EQ(model_.columnCount(model_.index(0, 0)), 0);
}

TEST_F(ResultListModelTest, ACellWriteChangesThatCellAlone) {
  AddRow("1", "a");
  AddRow("2", "b");
  QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);

  model_.SetCellText(1, 1, AnsiText::FromUtf8("西城区金融大街5号"));

  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex(), model_.index(1, 1));
  EXPECT_EQ(changed[0][1].toModelIndex(), model_.index(1, 1));
  EXPECT_EQ(Addresses(), (QStringList{QStringLiteral("a"), QStringLiteral("西城区金融大街5号")}));
}

TEST_F(ResultListModelTest, DeletionsAnnounceTheRowsThatExistAndNothingElse) {
  for (const char* address : {"a", "b", "c", "d", "e"}) AddRow("n", address);
  QSignalSpy removed(&model_, &QAbstractItemModel::rowsRemoved);

  struct Case {
    int first;
    int count;
    int removedFirst;  // -1: nothing is removed and nothing is announced
    int removedLast;
    QStringList left;
  };
  // The cases run in order on one model, each starting from the rows the previous one left.
  // Starting from a to e, {1, 2} removes b and c, leaving a, d, e. {-3, 4} reduces to row 0,
  // removing a. {1, 9} reduces to row 1, removing e. After that, only d or nothing remains.
  const Case cases[] = {
      {1, 2, 1, 2, {"a", "d", "e"}},
      {-3, 4, 0, 0, {"d", "e"}},  // of rows -3..0 only row 0 exists
      {1, 9, 1, 1, {"d"}},        // the range ends at the last row
      {5, 1, -1, -1, {"d"}},
      {0, 0, -1, -1, {"d"}},
      {0, -2, -1, -1, {"d"}},
      {0, 1, 0, 0, {}},
      {0, 1, -1, -1, {}},  // an empty list
  };
  for (const Case& c : cases) {
    removed.clear();
    model_.DeleteRows(c.first, c.count);
    EXPECT_EQ(Addresses(), c.left) << c.first << "," << c.count;
    if (c.removedFirst < 0) {
      EXPECT_EQ(removed.size(), 0) << c.first << "," << c.count;
    } else if (removed.size() == 1) {
      EXPECT_EQ(removed[0][1].toInt(), c.removedFirst) << c.first << "," << c.count;
      EXPECT_EQ(removed[0][2].toInt(), c.removedLast) << c.first << "," << c.count;
    } else {
      ADD_FAILURE() << c.first << "," << c.count << ": " << removed.size() << " removals announced";
    }
  }
}

TEST_F(ResultListModelTest, CellsOutsideTheTableReadEmptyAndTakeNoWrite) {
  AddRow("1", "a");
  QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);

  // Each pair lies just past one edge of the one-row, two-column table.
  for (const auto& [row, column] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 2}}) {
    model_.SetCellText(row, column, AnsiText("x"));
    EXPECT_TRUE(model_.CellText(row, column).empty()) << row << "," << column;
    EXPECT_FALSE(model_.index(row, column).isValid()) << row << "," << column;
  }
  EXPECT_EQ(changed.size(), 0);
  EXPECT_EQ(model_.rowCount(), 1);
  EXPECT_EQ(Addresses(), QStringList{QStringLiteral("a")});
}

TEST_F(ResultListModelTest, TheListCanBeFilledAgainAfterItWasEmptied) {
  for (int round = 0; round < 3; ++round) {
    AddRow("1", "a");
    AddRow("2", "b");
    // A count equal to rowCount() removes every row. The next round's appends then start again at
    // row 0.
    model_.DeleteRows(0, model_.rowCount());
    EXPECT_EQ(model_.rowCount(), 0);
  }
  AddRow("1", "c");
  EXPECT_EQ(Addresses(), QStringList{QStringLiteral("c")});
}

}  // namespace
}  // namespace qindrel::app
