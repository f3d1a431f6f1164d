#pragma once

#include <QTableView>
#include <vector>

#include "app/result_list_model.h"

namespace qindrel::app {

// The report list of harvested rows: serial and address, whole-row single selection, grid
// lines, never sorted and never edited in place.
class ResultList : public QTableView {
  Q_OBJECT
 public:
  explicit ResultList(QWidget* parent = nullptr);

  int AppendRow() { return model_.AppendRow(); }
  void SetCellText(int row, int column, const text::AnsiText& text) { model_.SetCellText(row, column, text); }
  text::AnsiText CellText(int row, int column) const { return model_.CellText(row, column); }
  int RowCount() const { return model_.rowCount(); }
  void DeleteRows(int first, int count) { model_.DeleteRows(first, count); }
  // Indices of the selected rows, ascending; at most one, as the list selects single rows.
  std::vector<int> SelectedRows() const;

 signals:
  // A double-click with the left button in the rows area, on a row or below the last one.
  void RowsAreaDoubleClicked();
  // The copy key (Ctrl+C) while the list has the focus: the keyboard's way to the same copy.
  void CopyKeyPressed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void initViewItemOption(QStyleOptionViewItem* option) const override;

 private:
  ResultListModel model_;
};

}  // namespace qindrel::app
