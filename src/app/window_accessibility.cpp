#include "app/window_accessibility.h"

#include <QAccessibleWidget>
#include <QGroupBox>
#include <QStackedWidget>
#include <QTabWidget>

#include "app/main_window.h"

namespace qindrel::app {
namespace {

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

QAccessibleInterface* WindowAccessibleFactory(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  // A plain top-level widget reads as filler; screen readers take a frame for the window.
  if (className == QLatin1StringView(MainWindow::staticMetaObject.className())) {
    return new QAccessibleWidget(widget, QAccessible::Window);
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

void InstallWindowAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(WindowAccessibleFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace qindrel::app
