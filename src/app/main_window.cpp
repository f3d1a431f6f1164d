#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QWindow>
#include <thread>

#include "app/city_list.h"
#include "app/fetch_log.h"
#include "app/held_input.h"
#include "app/list_actions.h"
#include "app/program_font.h"
#include "app/qt_text.h"
#include "app/tab_page_placement.h"
#include "app/window_accessibility.h"
#include "app/window_keys.h"
#include "harvest/city_table.h"
#include "skin/apply_skin.h"

namespace qindrel::app {
namespace {

constexpr QSize kClientSize(484, 413);
// The window with its frame and title bar, as the layout was drawn; the window is centred by
// this size until the window system says what frame it really has.
constexpr QSize kOuterSize(490, 431);
constexpr int kStatusPartWidth = 483;
constexpr int kNotesFontPixels = 29;

const QString kUsageText = QStringLiteral(
    "软件用途：\r\n"
    "1.适用于对地址有特殊用处的用户所用。\r\n"
    "2.适用于淘宝收货地址的生成。\r\n"
    "3.适用于有采集生成城市地址的用户所用。\r\n"
    "4.其他用户其他用途。");

const QString kNotesText = QStringLiteral(
    "说明一：下一页点击后没反应说明没有下一页了，请点击取消，然后点击生成。\r\n"
    "说明三：暂时不支持导出功能，请双击生成的地址自动复制到粘贴板。\r\n"
    "说明四：关于设置中模式的意思是根据不同的算法生成地址。\r\n"
    "说明五：定期更新新的城市生成功能，请关注版本更新。\r\n"
    "说明六：定期更新其他功能。");

// Creates a control with its layout name at its place in the parent's client area.
template <typename Widget, typename... Args>
Widget* Make(QWidget* parent, const char* name, QRect geometry, Args&&... args) {
  auto* widget = new Widget(std::forward<Args>(args)..., parent);
  widget->setObjectName(QString::fromUtf8(name));
  widget->setGeometry(geometry);
  return widget;
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, QRect geometry, const QString& caption = {}) {
  auto* box = Make<QGroupBox>(parent, name, geometry, caption);
  box->setAccessibleName(caption);
  return box;
}

QLabel* MakeLabel(QWidget* parent, const char* name, QRect geometry, const QString& text) {
  auto* label = Make<QLabel>(parent, name, geometry, text);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

// A label that shows its lines from the top-left corner and wraps those wider than itself.
QLabel* MakeNotesLabel(QWidget* parent, const char* name, QRect geometry, const QString& text) {
  auto* label = Make<QLabel>(parent, name, geometry, text);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect geometry, const QString& caption) {
  auto* button = Make<QPushButton>(parent, name, geometry, caption);
  button->setAutoDefault(true);  // the default-button look; Enter itself is WindowKeys' rule
  button->setAccessibleName(caption);
  return button;
}

}  // namespace

MainWindow::MainWindow(ProcessValues& values, QWidget* parent)
    : QWidget(parent),
      values_(values),
      run_(*this, values.harvest, values.matcher, values.draw, values.http, &LogFetchFailure, values.site_host) {
  InstallWindowAccessibility(staticMetaObject);
  setWindowTitle(QStringLiteral("QindrelV1.0"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kClientSize);

  tabs_ = Make<QTabWidget>(this, "选择夹1", QRect(0, 0, 484, 384));
  auto* placement = new TabPagePlacement(tabs_);
  tabs_->addTab(BuildSettingsPage(*placement), QStringLiteral("设置"));
  tabs_->addTab(BuildNotesPage(*placement), QStringLiteral("说明"));
  tabs_->setCurrentIndex(0);

  statusBar_ = Make<QStatusBar>(this, "状态条1", QRect(0, 393, 484, 20));
  statusBar_->setSizeGripEnabled(false);
  statusBar_->setAccessibleName(QStringLiteral("状态"));
  // The one part, placed by hand: the bar's own layout would start it 2 px in and run it past
  // the bar's end. No accessible name of its own, so a screen reader reads its text.
  statusText_ = new QLabel(statusBar_);
  statusText_->setGeometry(0, 0, kStatusPartWidth, statusBar_->height());
  statusText_->setTextFormat(Qt::PlainText);  // never laid out as markup, whatever it holds

  new WindowKeys(this, {exportButton_, nextPageButton_, cancelButton_, generateButton_});
  ConnectHandlers();

  CentreOnScreen(kOuterSize);
}

void MainWindow::CentreOnScreen(QSize outer) {
  if (const QScreen* screen = this->screen()) {
    // move() places the frame's corner, the frame that the window system adds included.
    move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, outer, screen->availableGeometry()).topLeft());
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  if (!framePlaced_ && windowHandle() != nullptr) windowHandle()->installEventFilter(this);
  QWidget::showEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Once the window is on screen its real frame is known: centre again if it differs from the
  // one assumed, before the user can have moved the window.
  if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
    windowHandle()->removeEventFilter(this);
    framePlaced_ = true;
    if (frameGeometry().size() != kOuterSize) CentreOnScreen(frameGeometry().size());
  }
  return QWidget::eventFilter(watched, event);
}

QWidget* MainWindow::BuildSettingsPage(TabPagePlacement& placement) {
  // In the window from the start: a control's accessible interface is made (and kept) as soon as
  // the control is named, and the buttons' interface depends on the window they are in.
  auto* page = new QWidget(tabs_);

  auto* choice = MakeFrame(page, "分组框1", QRect(2, 30, 305, 106), QStringLiteral("选择信息："));
  placement.Place(choice);
  // Drawn around the city and mode fields, which are its siblings: keep it beneath them.
  MakeFrame(choice, "分组框2", QRect(6, 12, 121, 86))->lower();
  QLabel* cityLabel = MakeLabel(choice, "标签1", QRect(11, 32, 30, 17), QStringLiteral("城市："));
  cityList_ = Make<CityList>(choice, "组合框1", QRect(50, 31, 65, 20));
  // A drop-down reads as its shown text; the label beside it says what it is.
  cityLabel->setBuddy(cityList_);
  // The list shows the city table in its order, so a position in it is the city's list index.
  for (const harvest::CityEntry& city : harvest::CityTable()) cityList_->addItem(ToQString(city.display_name));
  cityList_->setCurrentIndex(-1);
  QLabel* modeLabel = MakeLabel(choice, "标签2", QRect(12, 61, 30, 17), QStringLiteral("模式："));
  modeList_ = Make<DropDown>(choice, "组合框2", QRect(51, 60, 65, 20));
  modeLabel->setBuddy(modeList_);
  modeList_->setEditable(true);
  modeList_->addItem(QStringLiteral("模式一"));
  modeList_->setCurrentIndex(-1);
  modeList_->setEditText(QStringLiteral("模式一"));

  auto* buttons = MakeFrame(choice, "分组框3", QRect(130, 13, 170, 85));
  generateButton_ = MakeButton(buttons, "按钮_生成", QRect(6, 10, 75, 32), QStringLiteral("生成"));
  nextPageButton_ = MakeButton(buttons, "按钮_下一页", QRect(88, 10, 75, 32), QStringLiteral("下一页"));
  cancelButton_ = MakeButton(buttons, "按钮_取消", QRect(6, 47, 75, 32), QStringLiteral("取消"));
  exportButton_ = MakeButton(buttons, "按钮_导出", QRect(88, 47, 75, 32), QStringLiteral("导出"));

  auto* results = MakeFrame(page, "分组框4", QRect(2, 137, 477, 247), QStringLiteral("地址"));
  placement.Place(results);
  auto* listFrame = MakeFrame(results, "分组框6", QRect(6, 12, 465, 231));
  resultList_ = Make<ResultList>(listFrame, "超级列表框1", QRect(3, 8, 463, 220));
  resultList_->setAccessibleName(QStringLiteral("地址列表"));
  return page;
}

QWidget* MainWindow::BuildNotesPage(TabPagePlacement& placement) {
  auto* page = new QWidget(tabs_);
  auto* notes = MakeFrame(page, "分组框7", QRect(5, 22, 475, 370));
  placement.Place(notes);

  auto* top = MakeFrame(notes, "分组框8", QRect(8, 7, 459, 107));
  MakeNotesLabel(top, "标签3", QRect(13, 19, 432, 80), kNotesText);
  auto* middle = MakeFrame(notes, "分组框10", QRect(8, 113, 459, 88));
  MakeNotesLabel(middle, "标签9", QRect(9, 14, 432, 71), kUsageText);
  auto* bottom = MakeFrame(notes, "分组框9", QRect(7, 198, 459, 161));
  auto* pending = MakeLabel(bottom, "标签8", QRect(12, 33, 408, 88), QStringLiteral("其他内容待更新..."));
  QFont large = ChineseFont();
  large.setPixelSize(kNotesFontPixels);
  pending->setFont(large);
  return page;
}

void MainWindow::ConnectHandlers() {
  // Every handler goes through the queue, so none runs inside another.
  const auto queued = [this](QWidget* source, std::function<void()> handler) {
    return [this, source, handler = std::move(handler)] { handlers_.Run(source, handler); };
  };
  // Input waits while the page is fetched; the cursor says so.
  const auto waiting = [](std::function<void()> harvest) {
    return [harvest = std::move(harvest)] {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      harvest();
      QApplication::restoreOverrideCursor();
    };
  };
  connect(generateButton_, &QPushButton::clicked, this, queued(generateButton_, waiting([this] { run_.Generate(); })));
  connect(nextPageButton_, &QPushButton::clicked, this, queued(nextPageButton_, waiting([this] { run_.NextPage(); })));
  connect(cancelButton_, &QPushButton::clicked, this,
          queued(cancelButton_, [this] { Cancel(*resultList_, *this, values_.harvest); }));
  connect(exportButton_, &QPushButton::clicked, this, queued(exportButton_, [] { ExportNotice(); }));
  for (auto copy : {&ResultList::RowsAreaDoubleClicked, &ResultList::CopyKeyPressed}) {
    connect(resultList_, copy, this,
            queued(resultList_, [this] { CopyAddress(*resultList_, values_.last_selection); }));
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A close asked for while a handler runs (Esc or the close button during a fetch) takes its
  // turn after it, among the input given meanwhile; what was given after the close is dropped
  // once the window has closed, so the program asks for nothing more.
  if (handlers_.Busy()) {
    event->ignore();
    handlers_.HoldClose([this] { close(); });
    return;
  }
  handlers_.Clear();
  QWidget::closeEvent(event);
}

void MainWindow::WaitForFetch(const std::function<void()>& fetch) {
  if (!values_.http_library) values_.http_library.emplace();
  QEventLoop loop;
  std::thread worker([&] {
    fetch();
    // By name: the queued call is then made and freed inside Qt alone. A functor would be
    // freed by whichever thread lets go of it last, counted in Qt's code, where a race
    // checker cannot see the count.
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  {
    // Paint, timers, the window system's own messages and a screen reader's reading go on, so
    // the window never looks hung. Input from every source is kept in one queue, in the order
    // it came: Qt's own holding of user input would let a screen reader's presses, which come
    // over D-Bus, overtake the keys and clicks it holds.
    const HeldInput held(handlers_);
    loop.exec();
  }
  worker.join();
}

bool MainWindow::OnMainWindowCreated() {
  if (!skin::ApplySkin(11, values_.skin_library)) return false;
  SetControlEnabled(harvest::Control::kModeList, false);
  SetControlEnabled(harvest::Control::kNextPageButton, false);
  SelectCity(0);
  return true;
}

void MainWindow::SetControlEnabled(harvest::Control control, bool enabled) {
  ControlOf(control)->setEnabled(enabled);
}

int MainWindow::CitySelection() const { return cityList_->currentIndex(); }

void MainWindow::SelectCity(int index) { cityList_->setCurrentIndex(index); }

void MainWindow::SetStatusText(const text::AnsiText& text) { statusText_->setText(ToQString(text)); }

QWidget* MainWindow::ControlOf(harvest::Control control) const {
  switch (control) {
    case harvest::Control::kGenerateButton:
      return generateButton_;
    case harvest::Control::kNextPageButton:
      return nextPageButton_;
    case harvest::Control::kCityList:
      return cityList_;
    case harvest::Control::kModeList:
      return modeList_;
  }
  return nullptr;
}

}  // namespace qindrel::app
