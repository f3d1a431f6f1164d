// The 33 built-in skins as the program carries them: readable, distinct, legible, accepted
// by Qt, and small enough for the fixed boxes of the main window.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

#include "skin/engine/skin_format.h"
#include "skin/skin_set.h"

namespace qindrel::skin {
namespace {

// Reads carried skin `number`. A failed read is recorded as a non-fatal failure naming the number,
// and a default Skin comes back, so the calling loop goes on to check the other skins instead of
// stopping at the first bad one.
Skin BuiltIn(int number) {
  const std::optional<Skin> skin = ReadSkin(BuiltInSkin(number));
  EXPECT_TRUE(skin.has_value()) << "skin " << number;
  return skin.value_or(Skin{});
}

// Starts from a default QPalette and applies the entries in order, so roles the skin leaves out
// keep their default colours. An entry for QPalette::All sets every group, so it would overwrite
// any group-specific entry listed before it.
QPalette PaletteOf(const Skin& skin) {
  QPalette palette;
  for (const PaletteEntry& entry : skin.palette) palette.setColor(entry.group, entry.role, entry.color);
  return palette;
}

// WCAG contrast ratio.
double Contrast(const QColor& a, const QColor& b) {
  // Relative luminance from channels in 0..1: each channel is linearised (divided by 12.92 up to
  // 0.03928, the 2.4 power curve above) and weighted, green most. White gives 1.0 and black gives
  // 0.0.
  const auto luminance = [](const QColor& c) {
    const auto linear = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  // Brighter over darker, each plus 0.05, so argument order does not matter. The ratio runs from 1
  // for equal colours to 21 for black on white (1.05 / 0.05).
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Each number from 1 to kSkinCount inclusive must carry a file that starts with the magic and
// parses into a skin with both a style sheet and a palette. Names and raw files go into sets,
// where any duplicate shrinks the set.
TEST(BuiltInSkins, EveryNumberHoldsADistinctSkin) {
  std::set<QString> names;
  std::set<QByteArray> files;
  for (int number = 1; number <= kSkinCount; ++number) {
    const QByteArray file = BuiltInSkin(number);
    EXPECT_TRUE(file.startsWith(".SHE")) << "skin " << number;
    const Skin skin = BuiltIn(number);
    EXPECT_FALSE(skin.style_sheet.isEmpty()) << "skin " << number;
    EXPECT_FALSE(skin.palette.empty()) << "skin " << number;
    names.insert(skin.name);
    files.insert(file);
  }
  // Two skins sharing a name would leave names.size() at kSkinCount - 1 and fail here.
  EXPECT_EQ(names.size(), static_cast<size_t>(kSkinCount));
  EXPECT_EQ(files.size(), static_cast<size_t>(kSkinCount));
}

// Zero, negatives, one past the last skin and both int extremes must each give empty bytes, not a
// skin.
TEST(BuiltInSkins, NumbersOutsideTheSetGiveNoData) {
  for (int number : {0, -1, kSkinCount + 1, INT_MIN, INT_MAX}) {
    EXPECT_TRUE(BuiltInSkin(number).isEmpty()) << number;
  }
}

// Live text needs 7:1 against its background, selected text 4.5:1, and disabled button text sits
// in a band below live text.
TEST(BuiltInSkins, TextIsLegibleInEverySkin) {
  for (int number = 1; number <= kSkinCount; ++number) {
    const QPalette p = PaletteOf(BuiltIn(number));
    SCOPED_TRACE(testing::Message() << "skin " << number);
    // p.color(role) reads the palette's current group, which for a freshly built QPalette is
    // Active.
    EXPECT_GE(Contrast(p.color(QPalette::WindowText), p.color(QPalette::Window)), 7.0);
    EXPECT_GE(Contrast(p.color(QPalette::Text), p.color(QPalette::Base)), 7.0);
    EXPECT_GE(Contrast(p.color(QPalette::ButtonText), p.color(QPalette::Button)), 7.0);
    EXPECT_GE(Contrast(p.color(QPalette::HighlightedText), p.color(QPalette::Highlight)), 4.5);
    // Greyed text must still be readable, and visibly weaker than live text.
    const double disabled = Contrast(p.color(QPalette::Disabled, QPalette::ButtonText),
                                     p.color(QPalette::Disabled, QPalette::Button));
    EXPECT_GE(disabled, 2.0);
    // For example, live button text at 10:1 lets disabled text lie anywhere from 2:1 to 6:1.
    EXPECT_LE(disabled, 0.6 * Contrast(p.color(QPalette::ButtonText), p.color(QPalette::Button)));
  }
}

// The kinds of controls the tool's window is made of, at the sizes the window gives them.
class SampleControls : public testing::Test {
 protected:
  // Two combos are measured, one read-only and one editable but disabled, next to a button and a
  // status label. Each is sized to the box the existing comment refers to.
  void SetUp() override {
    tabs_.setGeometry(0, 0, 484, 384);
    // QTabWidget takes ownership of each page and deletes it with itself.
    tabs_.addTab(new QWidget, QStringLiteral("设置"));
    tabs_.addTab(new QWidget, QStringLiteral("说明"));
    city_.addItems({QStringLiteral("北京"), QStringLiteral("上海")});
    city_.resize(65, 20);
    mode_.setEditable(true);
    mode_.setEditText(QStringLiteral("模式一"));
    mode_.resize(65, 20);
    mode_.setEnabled(false);
    button_.setText(QStringLiteral("下一页"));
    button_.resize(75, 32);
    status_.resize(484, 20);
    // statusText_ becomes a child of status_. Members are destroyed in reverse order, so the label
    // goes first and detaches itself before status_ deletes its children.
    status_.addWidget(&statusText_);
    statusText_.setText(QStringLiteral("共 20 条地址"));
  }

  // Clears the application-wide sheet so the next test starts from Qt's own style, not the last
  // skin worn.
  void TearDown() override { qApp->setStyleSheet({}); }

  // The sheet is set on the whole application, then each listed control is polished, together with
  // its children such as statusText_. This lets the sheet's metrics take effect before any size is
  // read.
  void Wear(const Skin& skin) {
    qApp->setStyleSheet(skin.style_sheet);
    for (QWidget* widget : std::initializer_list<QWidget*>{&tabs_, &city_, &mode_, &button_, &status_}) {
      widget->ensurePolished();
    }
  }

  QTabWidget tabs_;
  QComboBox city_;
  QComboBox mode_;
  QPushButton button_;
  QStatusBar status_;
  QLabel statusText_;
};

// The message handler is a plain function and cannot capture, so it reaches the test through these
// globals. styleWarnings points at a list local to the running test.
QtMessageHandler previousHandler = nullptr;
QStringList* styleWarnings = nullptr;

// Only warnings whose text mentions "style" in any case are collected. Every message is still
// passed on to the previous handler, so normal output continues.
void CollectStyleWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.contains(QStringLiteral("style"), Qt::CaseInsensitive)) {
    styleWarnings->append(text);
  }
  previousHandler(type, context, text);
}

// grab() paints the tabs and a combo, so rules met only while painting are parsed too. Warnings
// are cleared after each skin, so a failure lists only that skin's messages.
TEST_F(SampleControls, QtParsesEveryStyleSheetWithoutComplaint) {
  QStringList warnings;
  styleWarnings = &warnings;
  previousHandler = qInstallMessageHandler(CollectStyleWarnings);
  for (int number = 1; number <= kSkinCount; ++number) {
    Wear(BuiltIn(number));
    tabs_.grab();
    city_.grab();
    EXPECT_TRUE(warnings.isEmpty()) << "skin " << number << ": " << warnings.join(u'\n').toStdString();
    warnings.clear();
  }
  qInstallMessageHandler(previousHandler);
}

TEST_F(SampleControls, EverySkinKeepsControlsWithinTheirBoxes) {
  for (int number = 1; number <= kSkinCount; ++number) {
    SCOPED_TRACE(testing::Message() << "skin " << number);
    Wear(BuiltIn(number));

    // Pages start 22 to 30 pixels below the top of the tab control.
    const int tabHeight = tabs_.tabBar()->sizeHint().height();
    // A tab bar 19 to 22 pixels high, together with the frame, keeps pages within the
    // 22-to-30-pixel band.
    EXPECT_GE(tabHeight, 19);
    EXPECT_LE(tabHeight, 22);

    // initFrom copies state, rect, palette and font metrics but not editability, which is why
    // option.editable is set by hand.
    for (QComboBox* combo : {&city_, &mode_}) {
      QStyleOptionComboBox option;
      option.initFrom(combo);
      option.editable = combo->isEditable();
      const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, combo);
      // The edit field must hold the mode combo's three-character text in width and be at most two
      // pixels short of a text line in height.
      EXPECT_GE(field.width(), combo->fontMetrics().horizontalAdvance(QStringLiteral("模式一")));
      EXPECT_GE(field.height(), combo->fontMetrics().height() - 2);
    }

    QStyleOptionButton option;
    option.initFrom(&button_);
    // The button's content rectangle must hold its label at full font height.
    const QRect contents = button_.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button_);
    EXPECT_GE(contents.width(), button_.fontMetrics().horizontalAdvance(button_.text()));
    EXPECT_GE(contents.height(), button_.fontMetrics().height());

    // The status bar is 20 pixels high, its top border included.
    EXPECT_LE(statusText_.sizeHint().height(), 18);
  }
}

}  // namespace
}  // namespace qindrel::skin
