// The window as its layout table gives it: every control's kind, parent, place, size and text.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>

#include "main_window_fixture.h"
#include "window_texts.h"

namespace qindrel::app {
namespace {

// One kind per widget class that IsKind checks; a row's kind passes if the control is that class
// or inherits from it, because the check uses qobject_cast.
enum class Kind { kStatusBar, kTabs, kGroupBox, kResultList, kButton, kLabel, kComboBox };

// One row for each control in kLayout; the test checks each field against the live widget.
struct ControlRow {
  const char* name;
  Kind kind;
  const char* parent;  // a control name, "MainWindow", or a tab page caption
  QRect geometry;      // children of a tab page count from the tab control's corner
  const char* text;
};

// The rows are checked independently, so their order here does not matter. A parent is either a
// control's object name, "MainWindow", or a tab caption such as "设置". A tab page has no object
// name in this table, so it is found by its caption.
const ControlRow kLayout[] = {
    {"状态条1", Kind::kStatusBar, "MainWindow", {0, 393, 484, 20}, ""},
    {"选择夹1", Kind::kTabs, "MainWindow", {0, 0, 484, 384}, ""},
    {"分组框4", Kind::kGroupBox, "设置", {2, 137, 477, 247}, "地址"},
    {"分组框6", Kind::kGroupBox, "分组框4", {6, 12, 465, 231}, ""},
    {"超级列表框1", Kind::kResultList, "分组框6", {3, 8, 463, 220}, ""},
    {"分组框1", Kind::kGroupBox, "设置", {2, 30, 305, 106}, "选择信息："},
    {"分组框3", Kind::kGroupBox, "分组框1", {130, 13, 170, 85}, ""},
    {"按钮_导出", Kind::kButton, "分组框3", {88, 47, 75, 32}, "导出"},
    {"按钮_下一页", Kind::kButton, "分组框3", {88, 10, 75, 32}, "下一页"},
    {"按钮_取消", Kind::kButton, "分组框3", {6, 47, 75, 32}, "取消"},
    {"按钮_生成", Kind::kButton, "分组框3", {6, 10, 75, 32}, "生成"},
    {"分组框2", Kind::kGroupBox, "分组框1", {6, 12, 121, 86}, ""},
    {"标签2", Kind::kLabel, "分组框1", {12, 61, 30, 17}, "模式："},
    {"组合框2", Kind::kComboBox, "分组框1", {51, 60, 65, 20}, "模式一"},
    {"组合框1", Kind::kComboBox, "分组框1", {50, 31, 65, 20}, "北京"},
    {"标签1", Kind::kLabel, "分组框1", {11, 32, 30, 17}, "城市："},
    {"分组框7", Kind::kGroupBox, "说明", {5, 22, 475, 370}, ""},
    {"分组框10", Kind::kGroupBox, "分组框7", {8, 113, 459, 88}, ""},
    {"标签9", Kind::kLabel, "分组框10", {9, 14, 432, 71}, kUsage},
    {"分组框9", Kind::kGroupBox, "分组框7", {7, 198, 459, 161}, ""},
    {"标签8", Kind::kLabel, "分组框9", {12, 33, 408, 88}, "其他内容待更新..."},
    {"分组框8", Kind::kGroupBox, "分组框7", {8, 7, 459, 107}, ""},
    {"标签3", Kind::kLabel, "分组框8", {13, 19, 432, 80}, kNotes},
};

// Every enumerator has its own case. The final return is reached only for a value outside the
// enum.
bool IsKind(const QWidget* widget, Kind kind) {
  switch (kind) {
    case Kind::kStatusBar:
      return qobject_cast<const QStatusBar*>(widget) != nullptr;
    case Kind::kTabs:
      return qobject_cast<const QTabWidget*>(widget) != nullptr;
    case Kind::kGroupBox:
      return qobject_cast<const QGroupBox*>(widget) != nullptr;
    case Kind::kResultList:
      return qobject_cast<const ResultList*>(widget) != nullptr;
    case Kind::kButton:
      return qobject_cast<const QPushButton*>(widget) != nullptr;
    case Kind::kLabel:
      return qobject_cast<const QLabel*>(widget) != nullptr;
    case Kind::kComboBox:
      return qobject_cast<const QComboBox*>(widget) != nullptr;
  }
  return false;
}

// Reads the text a user sees for each class. Widgets of any other class give an empty string,
// which is why the tabs, status bar and result list rows carry "".
QString TextOf(const QWidget* widget) {
  if (auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
  if (auto* button = qobject_cast<const QPushButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
  return {};
}

class MainWindowLayoutTest : public MainWindowTest {
 protected:
  // The page of the tab control whose caption is `caption`, or nullptr.
  QWidget* Page(const QString& caption) const {
    // Find only reports a missing tab control. The caption must equal the tab text exactly, so a
    // parent given as a control name, such as "分组框1", matches no tab and gives nullptr.
    auto* tabs = Find<QTabWidget>("选择夹1");
    for (int i = 0; i < tabs->count(); ++i) {
      if (tabs->tabText(i) == caption) return tabs->widget(i);
    }
    return nullptr;
  }
};

TEST_F(MainWindowLayoutTest, EveryControlHasItsKindParentPlaceAndText) {
  auto* tabs = Find<QTabWidget>("选择夹1");
  for (const ControlRow& row : kLayout) {
    SCOPED_TRACE(row.name);
    const QString parentName = QString::fromUtf8(row.parent);
    // Non-null only for a row whose parent is "设置" or "说明".
    QWidget* page = Page(parentName);
    QWidget* control = Find(row.name);
    ASSERT_NE(control, nullptr);
    // A control on a page that is not current reports isVisible() false. So the tab that holds the
    // control is made current before checking it.
    for (int i = 0; i < tabs->count(); ++i) {
      if (tabs->widget(i)->isAncestorOf(control)) tabs->setCurrentIndex(i);
    }
    // Lets the page switch and its layout settle before visibility and geometry are read.
    QApplication::processEvents();
    EXPECT_TRUE(IsKind(control, row.kind));
    EXPECT_TRUE(control->isVisible());
    EXPECT_EQ(TextOf(control), QString::fromUtf8(row.text));

    QRect geometry = control->geometry();
    if (page != nullptr) {
      EXPECT_EQ(control->parentWidget(), page);
      // Children of a page are placed relative to the tab control's corner, not the page's. The
      // size is kept and only the corner moves. For example, 分组框4 must land at (2, 137) from the
      // tabs' corner, whatever height the tab strip takes.
      geometry.moveTopLeft(control->mapTo(tabs, QPoint(0, 0)));
    } else if (parentName == "MainWindow") {
      EXPECT_EQ(control->parentWidget(), window_.get());
    } else {
      // A nested control is matched by its parent's object name. Its geometry stays relative to
      // that parent, as Qt reports it.
      EXPECT_EQ(control->parentWidget()->objectName(), parentName);
    }
    EXPECT_EQ(geometry, row.geometry);
  }
}

TEST_F(MainWindowLayoutTest, WindowCaptionSizeAndFrame) {
  EXPECT_EQ(window_->windowTitle(), "QindrelV1.0");
  EXPECT_EQ(window_->size(), QSize(484, 413));
  // Equal minimum and maximum sizes leave the window no room to be resized.
  EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
  const Qt::WindowFlags flags = window_->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowStaysOnTopHint);
}

TEST_F(MainWindowLayoutTest, OpensCentredOnTheScreenFrameIncluded) {
  // Without a frame, the frame and client rectangles coincide, and the centring check below would
  // not test the frame at all.
  ASSERT_NE(window_->frameGeometry().size(), window_->size()) << "the platform adds no frame";
  const QPoint offset = window_->frameGeometry().center() - window_->screen()->availableGeometry().center();
  // One pixel of tolerance allows for halving an odd difference between the two sizes.
  EXPECT_LE(offset.manhattanLength(), 1);
}

TEST_F(MainWindowLayoutTest, OpenedCityListSpans160PixelsFieldIncluded) {
  auto* cities = Find<QComboBox>("组合框1");
  // The style lays the list over the field with the shown city on it, so the shown city moves it.
  for (const int shown : {0, 3}) {
    SCOPED_TRACE(shown);
    window_->SelectCity(shown);
    cities->showPopup();
    QApplication::processEvents();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    const QRect field(cities->mapToGlobal(QPoint(0, 0)), cities->size());
    // The popup may cover the field or extend beyond it. The union of the field and the popup
    // measures the whole span, which must be 160 pixels in both cases.
    EXPECT_EQ(field.united(popup->geometry()).height(), 160);
    EXPECT_EQ(popup->width(), cities->width());
    cities->hidePopup();
  }
}

TEST_F(MainWindowLayoutTest, AWindowBuiltUnderASkinKeepsTheFace) {
  // The fixture's window has put the skin in force; a second window comes after it.
  ProcessValues values;
  MainWindow later(values);
  ASSERT_TRUE(later.OnMainWindowCreated());
  later.show();
  QApplication::processEvents();
  for (MainWindow* window : {window_.get(), &later}) {
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
      if (widget->objectName() == "标签8") continue;  // the one label with a face of its own
      SCOPED_TRACE(QString("%1 %2").arg(widget->metaObject()->className(), widget->objectName()).toStdString());
      // QFontInfo gives the family actually resolved. A requested family that fell back to another
      // would therefore differ.
      EXPECT_EQ(QFontInfo(widget->font()).family(), window_->font().family());
      // A font sized in points reports pixelSize() as -1, so this also requires sizing in pixels.
      EXPECT_EQ(widget->font().pixelSize(), 11);
    }
  }
}

TEST_F(MainWindowLayoutTest, TabPagesInOrderWithSettingsShown) {
  auto* tabs = Find<QTabWidget>("选择夹1");
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "设置");
  EXPECT_EQ(tabs->tabText(1), "说明");
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_TRUE(Find("超级列表框1")->isVisible());
  // 标签3 sits on the 说明 page, which is hidden while 设置 is current.
  EXPECT_FALSE(Find("标签3")->isVisible());
  tabs->setCurrentIndex(1);
  EXPECT_FALSE(Find("超级列表框1")->isVisible());
  EXPECT_TRUE(Find("标签3")->isVisible());
  // The status bar is outside the tab control, so switching tabs leaves it shown.
  EXPECT_TRUE(Find("状态条1")->isVisible());
}

TEST_F(MainWindowLayoutTest, ChildrenOfPagesStayInPlaceWhenTheStripChangesHeight) {
  auto* tabs = Find<QTabWidget>("选择夹1");
  // A stylesheet forces a taller tab strip. The checks expect page children to keep the same
  // offsets from the tab control's corner, despite the strip's new height.
  tabs->setStyleSheet("QTabBar::tab { height: 40px; }");
  QApplication::processEvents();
  EXPECT_EQ(Find("分组框1")->mapTo(tabs, QPoint(0, 0)), QPoint(2, 30));
  EXPECT_EQ(Find("分组框4")->mapTo(tabs, QPoint(0, 0)), QPoint(2, 137));
}

TEST_F(MainWindowLayoutTest, ListsAndStatusBar) {
  auto* cities = Find<QComboBox>("组合框1");
  ASSERT_EQ(cities->count(), 4);
  const QStringList expected{"北京", "上海", "深圳", "广州"};
  for (int i = 0; i < cities->count(); ++i) EXPECT_EQ(cities->itemText(i), expected[i]);
  EXPECT_FALSE(cities->isEditable());

  auto* modes = Find<QComboBox>("组合框2");
  EXPECT_TRUE(modes->isEditable());
  ASSERT_EQ(modes->count(), 1);
  EXPECT_EQ(modes->itemText(0), "模式一");

  auto* status = Find<QStatusBar>("状态条1");
  EXPECT_FALSE(status->isSizeGripEnabled());
  const QList<QLabel*> parts = status->findChildren<QLabel*>();
  ASSERT_EQ(parts.size(), 1);
  // One pixel less than the window's 484-pixel width.
  EXPECT_EQ(parts.first()->width(), 483);
  EXPECT_TRUE(status->rect().contains(parts.first()->geometry()));
  EXPECT_TRUE(parts.first()->text().isEmpty());

  // The multi-line notes show every line inside their boxes.
  for (const char* name : {"标签3", "标签9"}) {
    SCOPED_TRACE(name);
    auto* notes = Find<QLabel>(name);
    EXPECT_TRUE(notes->wordWrap());
    // The rectangle needed to wrap the text within the label's content width. Dividing its height
    // by the line spacing, with integer division, gives the line count: five.
    const QRect needed = notes->fontMetrics().boundingRect(notes->contentsRect(), Qt::TextWordWrap, notes->text());
    EXPECT_EQ(needed.height() / notes->fontMetrics().lineSpacing(), 5);
    EXPECT_LE(needed.height(), notes->contentsRect().height());
  }

  auto* large = Find<QLabel>("标签8");
  // The weight check requires that the larger size does not come with bold.
  EXPECT_EQ(large->font().pixelSize(), 29);
  EXPECT_EQ(large->font().weight(), QFont::Normal);
}

}  // namespace
}  // namespace qindrel::app
