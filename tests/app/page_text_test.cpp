// Text that comes from a page, on its way to the screen and the clipboard: shown as the
// characters it is, never laid out as markup, and never more of it than a row can show.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QToolTip>
#include <atomic>
#include <thread>

#include "harvest_site_fixture.h"

namespace qindrel::app {
namespace {

// A FIFO that tells whether anyone opened it for reading. A reader blocks in open() until a
// writer comes, so the watcher keeps trying to write: it succeeds only while a reader waits,
// and its close then lets that reader go on with an empty file instead of hanging the test.
class FifoWatch {
 public:
  explicit FifoWatch(const QString& path) : path_(path.toStdString()) {
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    thread_ = std::thread([this] {
      while (!stop_) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          opened_ = true;
          ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~FifoWatch() {
    stop_ = true;
    thread_.join();
  }

  bool opened() const { return opened_; }

 private:
  std::string path_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> opened_{false};
  std::thread thread_;
};

class PageTextTest : public HarvestSiteTest {
 protected:
  void Harvest(const std::vector<std::string>& addresses) {
    Serve(ResultPage("美食", addresses));
    Click("按钮_生成");
  }

  ResultList& list() { return window_->Results(); }
  QModelIndex Address(int row) { return list().model()->index(row, 1); }

  // What a mouse resting on the row makes the list do.
  void Hover(int row) {
    const QPoint point = list().visualRect(Address(row)).center();
    QHelpEvent help(QEvent::ToolTip, point, list().viewport()->mapToGlobal(point));
    QApplication::sendEvent(list().viewport(), &help);
    QTest::qWait(20);
  }
};

TEST_F(PageTextTest, MarkupInAnAddressIsShownAsCharactersAndNothingItNamesIsOpened) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("image"));
  FifoWatch watch(fifo);
  const std::string markup = "<img src=\"" + fifo.toStdString() + "\">x<b>粗</b>";
  Harvest({markup});
  ASSERT_EQ(list().RowCount(), 1);
  const QString row = QString::fromStdString("美食" + markup);

  // Every role the model answers is either nothing or the plain text itself, and only the
  // display and the alignment are answered at all: a tooltip would be laid out as rich text.
  for (int role = 0; role < Qt::UserRole + 16; ++role) {
    const QVariant value = Address(0).data(role);
    if (value.typeId() == QMetaType::QString) {
      EXPECT_EQ(value.toString(), row) << "role " << role;
    }
    if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole) {
      EXPECT_FALSE(value.isValid()) << "role " << role;
    }
  }
  EXPECT_EQ(Address(0).data(Qt::DisplayRole).toString(), row);

  Hover(0);
  EXPECT_TRUE(QToolTip::text().isEmpty() || QToolTip::text() == row);
  EXPECT_FALSE(QToolTip::isVisible());
  window_->SetStatusText(text::AnsiText::FromUtf8(markup));
  window_->grab();
  DoubleClickRow(0);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), row);
  EXPECT_FALSE(watch.opened()) << "a file named in a page's markup was opened";
}

TEST_F(PageTextTest, AHugeAddressIsShownInPartAndCopiedWhole) {
  // About 2 MB: one such row would make every repaint elide all of it.
  std::string road;
  for (int i = 0; i < 700'000; ++i) road += "路";
  Harvest({road + "1号"});
  ASSERT_EQ(list().RowCount(), 1);

  const QString shown = Address(0).data(Qt::DisplayRole).toString();
  EXPECT_GT(shown.size(), 100);  // more than the column can hold, so it still ends in an ellipsis
  EXPECT_LE(shown.size(), 1000);
  EXPECT_TRUE(QString::fromStdString("美食" + road).startsWith(shown));
  EXPECT_EQ(list().CellText(0, 1), text::AnsiText::FromUtf8("美食" + road + "1号"));

  DoubleClickRow(0);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "美食" + road + "1号");
}

TEST_F(PageTextTest, TheShownPartNeverEndsInHalfACharacter) {
  // Characters beyond the Basic Multilingual Plane take two UTF-16 units: wherever the bound
  // falls, the shown part holds only whole ones.
  for (const std::string lead : {"", "a"}) {
    SCOPED_TRACE(lead.size());
    std::string address = lead;
    for (int i = 0; i < 2000; ++i) address += "\U00020000";
    const int row = list().AppendRow();
    list().SetCellText(row, 1, text::AnsiText::FromUtf8(address));
    const QString shown = Address(row).data(Qt::DisplayRole).toString();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.back().isHighSurrogate());
    EXPECT_TRUE(QString::fromStdString(address).startsWith(shown));
  }
}

}  // namespace
}  // namespace qindrel::app
