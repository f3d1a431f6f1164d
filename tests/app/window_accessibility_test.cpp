// What assistive technology reads from the window: every control of both pages through Qt's
// accessibility interface, as the bridge to the desktop's accessibility bus sees it.
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "main_window_fixture.h"
#include "window_texts.h"

namespace qindrel::app {
namespace {

struct AccessibleRow {
  const char* control;
  int page;  // the tab page that shows it; -1 for the window's own status bar
  QAccessible::Role role;
  const char* name;       // what a screen reader announces
  const char* value;      // the text a drop-down shows; nullptr for other controls
  bool enabled;
  const char* labelledBy;  // the label that says what the control is, where one does
};

// A frame without a caption has no name: the group it sits in is announced once.
const AccessibleRow kControls[] = {
    {"状态条1", -1, QAccessible::StatusBar, "状态", nullptr, true, ""},
    {"分组框1", 0, QAccessible::Grouping, "选择信息：", nullptr, true, ""},
    {"分组框2", 0, QAccessible::Grouping, "", nullptr, true, ""},
    {"标签1", 0, QAccessible::StaticText, "城市：", nullptr, true, ""},
    {"组合框1", 0, QAccessible::ComboBox, "上海", "上海", true, "标签1"},
    {"标签2", 0, QAccessible::StaticText, "模式：", nullptr, true, ""},
    {"组合框2", 0, QAccessible::ComboBox, "模式一", "模式一", false, "标签2"},
    {"分组框3", 0, QAccessible::Grouping, "", nullptr, true, ""},
    {"按钮_生成", 0, QAccessible::Button, "生成", nullptr, true, ""},
    {"按钮_下一页", 0, QAccessible::Button, "下一页", nullptr, false, ""},
    {"按钮_取消", 0, QAccessible::Button, "取消", nullptr, true, ""},
    {"按钮_导出", 0, QAccessible::Button, "导出", nullptr, true, ""},
    {"分组框4", 0, QAccessible::Grouping, "地址", nullptr, true, ""},
    {"分组框6", 0, QAccessible::Grouping, "", nullptr, true, ""},
    {"超级列表框1", 0, QAccessible::Table, "地址列表", nullptr, true, ""},
    {"分组框7", 1, QAccessible::Grouping, "", nullptr, true, ""},
    {"分组框8", 1, QAccessible::Grouping, "", nullptr, true, ""},
    {"标签3", 1, QAccessible::StaticText, kNotes, nullptr, true, ""},
    {"分组框10", 1, QAccessible::Grouping, "", nullptr, true, ""},
    {"标签9", 1, QAccessible::StaticText, kUsage, nullptr, true, ""},
    {"分组框9", 1, QAccessible::Grouping, "", nullptr, true, ""},
    {"标签8", 1, QAccessible::StaticText, "其他内容待更新...", nullptr, true, ""},
};

QString Read(QAccessibleInterface* item, QAccessible::Text text = QAccessible::Name) {
  return item == nullptr ? QStringLiteral("<none>") : item->text(text);
}

// Cells of the two rows a harvest has shown.
const char* const kCells[2][2] = {{"1", "北京市朝阳区建国路88号"}, {"2", "北京市海淀区中关村大街27号"}};

class WindowAccessibilityTest : public MainWindowTest {
 protected:
  QAccessibleInterface* Accessible(const char* name) const { return QAccessible::queryAccessibleInterface(Find(name)); }

  // The window after a harvest in 上海: its status and two rows.
  void ShowTwoRows() {
    window_->SelectCity(1);
    window_->SetStatusText(text::AnsiText::FromUtf8("现在已经生成了2条地址！"));
    for (const auto& row : kCells) {
      const int index = window_->AppendRow();
      for (int column = 0; column < 2; ++column) window_->SetCellText(index, column, text::AnsiText::FromUtf8(row[column]));
    }
  }
};

TEST_F(WindowAccessibilityTest, EveryControlOfBothPagesReadsAsItShows) {
  ShowTwoRows();
  auto* tabs = Find<QTabWidget>("选择夹1");

  for (int page = 0; page < tabs->count(); ++page) {
    tabs->setCurrentIndex(page);
    QApplication::processEvents();
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(tabs->tabBar());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->role(), QAccessible::PageTabList);
    ASSERT_GE(strip->childCount(), 2);
    EXPECT_EQ(Read(strip->child(0)), "设置");
    EXPECT_EQ(Read(strip->child(1)), "说明");
    EXPECT_EQ(strip->child(page)->role(), QAccessible::PageTab);

    for (const AccessibleRow& row : kControls) {
      SCOPED_TRACE(std::string(row.control) + " on page " + std::to_string(page));
      QAccessibleInterface* item = Accessible(row.control);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->role(), row.role);
      EXPECT_EQ(Read(item), QString::fromUtf8(row.name));
      if (row.value != nullptr) {
        EXPECT_EQ(Read(item, QAccessible::Value), QString::fromUtf8(row.value));
      }
      EXPECT_EQ(item->state().disabled, !row.enabled);
      // A reader walks only what is shown: the other page's controls are hidden from it.
      EXPECT_EQ(item->state().invisible, row.page != -1 && row.page != page);

      if (*row.labelledBy != '\0') {
        const auto labels = item->relations(QAccessible::Label);
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [&](const auto& label) { return label.first->object() == Find(row.labelledBy); }));
      }
    }
  }
}

// The status line reads as its text, the only feedback a harvest gives.
TEST_F(WindowAccessibilityTest, TheStatusLineReadsAsItsText) {
  ShowTwoRows();
  QAccessibleInterface* status = Accessible("状态条1");
  ASSERT_EQ(status->childCount(), 1);
  EXPECT_EQ(status->child(0)->role(), QAccessible::StaticText);
  EXPECT_EQ(Read(status->child(0)), "现在已经生成了2条地址！");
}

TEST_F(WindowAccessibilityTest, TheListReadsItsHeadersAndEveryCell) {
  ShowTwoRows();
  QAccessibleTableInterface* table = Accessible("超级列表框1")->tableInterface();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), 2);
  ASSERT_EQ(table->columnCount(), 2);
  EXPECT_EQ(table->columnDescription(0), "序号");
  EXPECT_EQ(table->columnDescription(1), "地址");
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      EXPECT_EQ(Read(table->cellAt(row, column)), QString::fromUtf8(kCells[row][column])) << row << "," << column;
    }
  }
}

// A screen reader's window commands (speak the title, read the status bar) look for the frame
// around the focus; a plain widget window reads as filler and they find nothing.
TEST_F(WindowAccessibilityTest, TheWindowIsAFrameWithItsTitleAndStatusBar) {
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(window_.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(Read(window), "QindrelV1.0");
  QAccessibleInterface* status = Accessible("状态条1");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->parent()->object(), window_.get());
}

// Walking from a control up to the window, a reader announces each named group on the way:
// no group may carry the name of one around it, and the tab control's page area, which the tab
// strip already names, says nothing of its own.
TEST_F(WindowAccessibilityTest, NoGroupRepeatsTheGroupAroundItAndThePageAreaIsSilent) {
  auto* tabs = Find<QTabWidget>("选择夹1");
  for (int page = 0; page < tabs->count(); ++page) {
    tabs->setCurrentIndex(page);
    QApplication::processEvents();
    for (const QWidget* widget : tabs->widget(page)->findChildren<QWidget*>()) {
      QAccessibleInterface* item = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
      if (item == nullptr || item->role() != QAccessible::Grouping || Read(item).isEmpty()) continue;
      for (QAccessibleInterface* outer = item->parent(); outer != nullptr && outer->object() != window_.get();
           outer = outer->parent()) {
        EXPECT_NE(Read(outer), Read(item)) << widget->objectName().toStdString() << " repeats "
                                           << outer->object()->objectName().toStdString();
      }
    }
  }

  QAccessibleInterface* pageArea = QAccessible::queryAccessibleInterface(tabs->findChild<QStackedWidget*>());
  ASSERT_NE(pageArea, nullptr);
  EXPECT_EQ(pageArea->role(), QAccessible::Client);
  EXPECT_EQ(Read(pageArea), "");
}

// A screen reader's Press on a tab or a drop-down acts only where a click would: not on a
// disabled control, and not behind a notice, which keeps clicks from the window below.
TEST_F(WindowAccessibilityTest, APressOnATabOrADropDownActsOnlyWhereAClickWould) {
  auto* tabs = Find<QTabWidget>("选择夹1");
  auto* cities = Find<QComboBox>("组合框1");
  QDialog notice(window_.get());
  notice.setModal(true);
  const auto press = [](QAccessibleInterface* item) {
    ASSERT_NE(item->actionInterface(), nullptr);
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
  };
  struct Case {
    const char* name;
    bool disabled;
    bool behind_notice;
  };
  for (const Case& c : {Case{"taken", false, false}, Case{"disabled", true, false}, Case{"behind a notice", false, true}}) {
    SCOPED_TRACE(c.name);
    const bool acts = !c.disabled && !c.behind_notice;
    tabs->setCurrentIndex(0);
    tabs->tabBar()->setDisabled(c.disabled);
    cities->setDisabled(c.disabled);
    if (c.behind_notice) notice.show();
    QApplication::processEvents();

    QAccessibleInterface* notes = QAccessible::queryAccessibleInterface(tabs->tabBar())->child(1);
    EXPECT_EQ(notes->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()), acts);
    press(notes);
    EXPECT_EQ(tabs->currentIndex(), acts ? 1 : 0);

    tabs->setCurrentIndex(0);
    QApplication::processEvents();
    press(Accessible("组合框1"));
    EXPECT_EQ(cities->view()->isVisible(), acts);
    cities->hidePopup();
    notice.hide();
    tabs->tabBar()->setEnabled(true);
    cities->setEnabled(true);
  }
}

// An empty list still says what its columns hold.
TEST_F(WindowAccessibilityTest, AnEmptyListReadsItsColumnHeaders) {
  QAccessibleInterface* list = Accessible("超级列表框1");
  QAccessibleTableInterface* table = list->tableInterface();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), 0);
  EXPECT_EQ(table->columnDescription(0), "序号");
  EXPECT_EQ(table->columnDescription(1), "地址");
  QStringList headers;
  for (int i = 0; i < list->childCount(); ++i) {
    if (list->child(i)->role() == QAccessible::ColumnHeader) headers << Read(list->child(i));
  }
  EXPECT_EQ(headers, (QStringList{QStringLiteral("序号"), QStringLiteral("地址")}));
}

}  // namespace
}  // namespace qindrel::app
