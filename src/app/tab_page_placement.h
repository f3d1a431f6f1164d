#pragma once

#include <QObject>

class QTabWidget;
class QWidget;

namespace qindrel::app {

// Keeps the children of tab pages at positions counted from the tab control's own top-left
// corner, strip included. A Qt page starts below its strip, and where exactly depends on the
// style and the skin, so the children are moved again whenever the page area moves.
class TabPagePlacement : public QObject {
  Q_OBJECT
 public:
  explicit TabPagePlacement(QTabWidget* tabs);

  // Keeps `child`, a direct child of one of the pages, at its present position taken as
  // counted from the tab control's corner.
  void Place(QWidget* child);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Reposition(QWidget* child) const;

  QTabWidget* tabs_;
};

}  // namespace qindrel::app
