#include "app/window_accessibility.h"

#include <QAccessibleWidget>
#include <QGroupBox>
#include <QStackedWidget>
#include <QTabWidget>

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

QAccessibleInterface* WindowAccessibleFactory(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  // A plain top-level widget reads as filler; screen readers take a frame for the window.
  if (className == QLatin1StringView(main_window_class->className())) {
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

void InstallWindowAccessibility(const QMetaObject& main_window) {
  if (main_window_class == nullptr) QAccessible::installFactory(WindowAccessibleFactory);
  main_window_class = &main_window;
}

}  // namespace qindrel::app
