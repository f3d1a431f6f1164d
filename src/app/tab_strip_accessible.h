#pragma once

#include <QAccessibleWidget>
#include <QTabBar>
#include <vector>

namespace qindrel::app {

// The tab strip of the main window as a screen reader sees it: a page tab list of one page tab
// per tab, read as Qt reads them. A Press on a tab is one more input, like a click on it: it
// does nothing while the strip or the tab is disabled or a notice stands in front, and the window
// may keep it for its turn (ScreenReaderAction), so that the page does not change under input
// that came before it.
class TabStripAccessible : public QAccessibleWidget {
 public:
  explicit TabStripAccessible(QTabBar* strip);
  ~TabStripAccessible() override;
  TabStripAccessible(const TabStripAccessible&) = delete;
  TabStripAccessible& operator=(const TabStripAccessible&) = delete;

  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* focusChild() const override;
  QString text(QAccessible::Text t) const override;

 private:
  QTabBar& Strip() const { return *static_cast<QTabBar*>(widget()); }

  // The tabs' interfaces, made when first asked for and registered with Qt, which owns them
  // until this strip lets them go.
  mutable std::vector<QAccessible::Id> tabs_;
};

}  // namespace qindrel::app
