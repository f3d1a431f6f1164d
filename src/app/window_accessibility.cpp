#include "app/window_accessibility.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QGroupBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include "app/screen_reader_action.h"
#include "app/tab_strip_accessible.h"

namespace qindrel::app {
namespace {

// The class whose windows read as a frame; the factory below is a plain function.
const QMetaObject* main_window_class = nullptr;

// Qt names a widget without a name of its own after a label that points to it or else after
// the group box around it; for a frame that only draws a border that repeats the caption of
// the group it sits in. A frame without a caption keeps no name.
class UntitledFrameAccessible : public QAccessibleWidget {
 public:
  explicit UntitledFrameAccessible(QWidget* frame) : QAccessibleWidget(frame, QAccessible::Grouping) {}

  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? QString() : QAccessibleWidget::text(t);
  }
};

// A button of the main window as a screen reader sees it, whose Press the window takes as one
// more input: it asks the window first (ScreenReaderAction), which may keep it for later, and
// otherwise clicks as Qt's own button does, with the pressed look for a moment.
class WindowButtonAccessible : public QAccessibleWidget {
 public:
  explicit WindowButtonAccessible(QPushButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = Button().isDown();
    state.defaultButton = Button().isDefault();
    return state;
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (Button().isEnabled()) names.prepend(pressAction());
    return names;
  }

  void doAction(const QString& action) override {
    if (action != pressAction()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    if (!Button().isEnabled()) return;
    // Clicked at once when kept, not animated: the next input waits for this one.
    if (!KeptForItsTurn(Button(), [button = QPointer<QPushButton>(&Button())] {
          if (button != nullptr) button->click();
        })) {
      Button().animateClick();
    }
  }

 private:
  QPushButton& Button() const { return *static_cast<QPushButton*>(widget()); }
};

bool InMainWindow(const QWidget& widget) {
  const QWidget* window = widget.window();
  return window != nullptr && window->metaObject()->inherits(main_window_class);
}

QAccessibleInterface* WindowAccessibleFactory(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  // A plain top-level widget reads as filler; screen readers take a frame for the window.
  if (className == QLatin1StringView(main_window_class->className())) {
    return new QAccessibleWidget(widget, QAccessible::Window);
  }
  if (className == QLatin1StringView("QPushButton") && InMainWindow(*widget)) {
    return new WindowButtonAccessible(static_cast<QPushButton*>(widget));
  }
  if (className == QLatin1StringView("QTabBar") && InMainWindow(*widget)) {
    return new TabStripAccessible(static_cast<QTabBar*>(widget));
  }
  if (className == QLatin1StringView("QGroupBox")) {
    const auto* box = static_cast<QGroupBox*>(widget);
    if (box->title().isEmpty() && box->accessibleName().isEmpty()) return new UntitledFrameAccessible(widget);
    return nullptr;
  }
  // The tab control's stack of pages: the tab strip already says which page is shown.
  if (className == QLatin1StringView("QStackedWidget") && qobject_cast<QTabWidget*>(widget->parentWidget()) != nullptr) {
    return new QAccessibleWidget(widget, QAccessible::Client);
  }
  return nullptr;
}

}  // namespace

void InstallWindowAccessibility(const QMetaObject& main_window) {
  if (main_window_class == nullptr) QAccessible::installFactory(WindowAccessibleFactory);
  main_window_class = &main_window;
}

}  // namespace qindrel::app
