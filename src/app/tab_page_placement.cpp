#include "app/tab_page_placement.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTabWidget>

namespace qindrel::app {
namespace {

constexpr char kPositionProperty[] = "qindrelTabPosition";

}  // namespace

TabPagePlacement::TabPagePlacement(QTabWidget* tabs) : QObject(tabs), tabs_(tabs) {
  // The page stack is what the tab widget moves when its strip changes height.
  if (auto* stack = tabs->findChild<QStackedWidget*>()) stack->installEventFilter(this);
}

void TabPagePlacement::Place(QWidget* child) {
  child->setProperty(kPositionProperty, child->pos());
  // A page is laid out when it is first shown; until then its origin is not known.
  child->parentWidget()->installEventFilter(this);
}

bool TabPagePlacement::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show) {
    for (int page = 0; page < tabs_->count(); ++page) {
      for (QObject* object : tabs_->widget(page)->children()) {
        if (auto* child = qobject_cast<QWidget*>(object)) Reposition(child);
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void TabPagePlacement::Reposition(QWidget* child) const {
  const QVariant position = child->property(kPositionProperty);
  if (!position.isValid() || !tabs_->isAncestorOf(child)) return;
  const QPoint page_origin = child->parentWidget()->mapTo(tabs_, QPoint(0, 0));
  child->move(position.toPoint() - page_origin);
}

}  // namespace qindrel::app
