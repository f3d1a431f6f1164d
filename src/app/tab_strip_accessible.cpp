#include "app/tab_strip_accessible.h"

#include <QPointer>
#include <QToolButton>

#include "app/screen_reader_action.h"

namespace qindrel::app {
namespace {

// The name a tab is read by: its accessible name, else its text.
QString TabName(const QTabBar& strip, int index) {
  const QString name = strip.accessibleTabName(index);
  return name.isEmpty() ? strip.tabText(index) : name;
}

// One tab of the strip. It has no object of its own, so it keeps the strip and its place there.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TabAccessible(QTabBar* strip, int index) : strip_(strip), index_(index) {}

  bool isValid() const override { return strip_ != nullptr && index_ < strip_->count(); }
  QObject* object() const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(strip_.data()); }
  QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
  void setText(QAccessible::Text /*t*/, const QString& /*text*/) override {}

  // The strip's state; the shown page's tab says it is focused, as Qt's own tabs do.
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state = parent()->state();
    state.focused = index_ == strip_->currentIndex();
    return state;
  }

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect tab = strip_->tabRect(index_);
    return {strip_->mapToGlobal(tab.topLeft()), tab.size()};
  }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    switch (t) {
      case QAccessible::Name:
        return TabName(*strip_, index_);
      case QAccessible::Description:
        return strip_->tabToolTip(index_);
      default:
        return {};
    }
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return TakesPress() ? QStringList(pressAction()) : QStringList(); }
  QStringList keyBindingsForAction(const QString& /*action*/) const override { return {}; }

  void doAction(const QString& action) override {
    if (action != pressAction() || !TakesPress()) return;
    const auto show = [strip = strip_, index = index_] {
      if (strip != nullptr && strip->isTabEnabled(index)) strip->setCurrentIndex(index);
    };
    if (!KeptForItsTurn(*strip_, show)) show();
  }

 private:
  // As a click on the tab is taken: the strip and the tab enabled, no notice in front.
  bool TakesPress() const {
    return isValid() && ClickWouldReach(*strip_) && strip_->isTabEnabled(index_);
  }

  QPointer<QTabBar> strip_;
  int index_;
};

// The strip's scroll buttons, which Qt names; shown only when the tabs do not fit.
QToolButton* ScrollButton(const QTabBar& strip, int which) {
  return strip.findChild<QToolButton*>(which == 0 ? QStringLiteral("ScrollLeftButton") : QStringLiteral("ScrollRightButton"),
                                       Qt::FindDirectChildrenOnly);
}

}  // namespace

TabStripAccessible::TabStripAccessible(QTabBar* strip) : QAccessibleWidget(strip, QAccessible::PageTabList) {}

TabStripAccessible::~TabStripAccessible() {
  for (const QAccessible::Id id : tabs_) {
    if (id != 0) QAccessible::deleteAccessibleInterface(id);
  }
}

QAccessibleInterface* TabStripAccessible::child(int index) const {
  const int tabs = Strip().count();
  if (index < 0 || index >= childCount()) return nullptr;
  if (index >= tabs) return QAccessible::queryAccessibleInterface(ScrollButton(Strip(), index - tabs));
  if (static_cast<std::size_t>(index) >= tabs_.size()) tabs_.resize(static_cast<std::size_t>(index) + 1, 0);
  QAccessible::Id& id = tabs_[static_cast<std::size_t>(index)];
  if (id == 0) id = QAccessible::registerAccessibleInterface(new TabAccessible(&Strip(), index));
  return QAccessible::accessibleInterface(id);
}

// The tabs, then the two scroll buttons.
int TabStripAccessible::childCount() const { return Strip().count() + 2; }

int TabStripAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (child == nullptr) return -1;
  for (int which = 0; which < 2; ++which) {
    if (child->object() != nullptr && child->object() == ScrollButton(Strip(), which)) return Strip().count() + which;
  }
  if (child->role() != QAccessible::PageTab || child->object() != nullptr) return -1;
  for (std::size_t index = 0; index < tabs_.size(); ++index) {
    if (tabs_[index] != 0 && QAccessible::accessibleInterface(tabs_[index]) == child) return static_cast<int>(index);
  }
  return -1;
}

QAccessibleInterface* TabStripAccessible::focusChild() const {
  const int shown = Strip().currentIndex();
  return shown < 0 ? nullptr : child(shown);
}

// The strip reads as the shown page's tab.
QString TabStripAccessible::text(QAccessible::Text t) const {
  if (t != QAccessible::Name) return QAccessibleWidget::text(t);
  const int shown = Strip().currentIndex();
  return shown < 0 ? QString() : TabName(Strip(), shown);
}

}  // namespace qindrel::app
