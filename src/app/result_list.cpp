#include "app/result_list.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>

namespace qindrel::app {
namespace {

constexpr int kSerialColumnWidth = 40;
constexpr int kAddressColumnWidth = 414;
constexpr int kRowHeight = 20;

// Shows the selection only while the list has the keyboard focus, as a report list does;
// done in the delegate so that no palette or style sheet can bring the highlight back.
class FocusSelectionDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem shown(option);
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    if (view != nullptr && !view->hasFocus()) shown.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, shown, index);
  }
};

}  // namespace

ResultList::ResultList(QWidget* parent) : QTableView(parent), model_(this) {
  setModel(&model_);
  setItemDelegate(new FocusSelectionDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);  // Tab and Shift+Tab leave the list for the next control
  setSortingEnabled(false);
  setShowGrid(true);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

  QHeaderView* header = horizontalHeader();
  header->setSectionsClickable(false);
  header->setSectionsMovable(false);
  header->setHighlightSections(false);
  header->setSortIndicatorShown(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(false);
  header->resizeSection(0, kSerialColumnWidth);
  header->resizeSection(1, kAddressColumnWidth);

  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
}

std::vector<int> ResultList::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void ResultList::initViewItemOption(QStyleOptionViewItem* option) const {
  QTableView::initViewItemOption(option);
  // The row panel behind the cells paints the selection too, before the delegate is asked.
  if (!hasFocus()) option->showDecorationSelected = false;
}

void ResultList::mousePressEvent(QMouseEvent* event) {
  // A click below the last row leaves no row selected, so a double-click there copies nothing.
  if (!indexAt(event->position().toPoint()).isValid()) clearSelection();
  QTableView::mousePressEvent(event);
}

void ResultList::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit RowsAreaDoubleClicked();
}

void ResultList::keyPressEvent(QKeyEvent* event) {
  // The view's own copy would take the current cell's shown text, cut and unfiltered; the copy
  // key does what a double-click does instead.
  if (event->matches(QKeySequence::Copy)) {
    event->accept();
    emit CopyKeyPressed();
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace qindrel::app
