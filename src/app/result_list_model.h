#pragma once

#include <QAbstractTableModel>

#include "app/row_texts.h"
#include "text/ansi_text.h"

namespace qindrel::app {

// The rows of the result list. Each cell keeps the exact AnsiText that was written into it, so
// copying a row gives back those bytes; the Unicode form of its first few hundred characters is
// made when the view asks for the cell, so the rows cost no more than their packed bytes. Cell
// texts come from web pages: they are offered to the view as plain display text and nothing
// else (no tooltip, which Qt would lay out as rich text).
class ResultListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kColumnCount = RowTexts::kColumnCount;

  using QAbstractTableModel::QAbstractTableModel;

  int AppendRow();
  void SetCellText(int row, int column, const text::AnsiText& text);
  text::AnsiText CellText(int row, int column) const;
  // Removes `count` rows from `first` on; the rows after them move up. Rows that do not
  // exist are left out of the range.
  void DeleteRows(int first, int count);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  bool IsCell(int row, int column) const;

  RowTexts rows_;
};

}  // namespace qindrel::app
