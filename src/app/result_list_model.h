#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <deque>

#include "text/ansi_text.h"

namespace qindrel::app {

// The rows of the result list. Each cell keeps the exact AnsiText that was written into it, so
// copying a row gives back those bytes; the Unicode form of its first few hundred characters is
// made once, for display only. Cell texts come from web pages: they are offered to the view as
// plain display text and nothing else (no tooltip, which Qt would lay out as rich text).
class ResultListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kColumnCount = 2;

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
  struct Cell {
    text::AnsiText text;
    QString display;
  };
  using Row = std::array<Cell, kColumnCount>;

  bool IsCell(int row, int column) const;

  // A deque: appending a row never moves the rows already there, however many there are.
  std::deque<Row> rows_;
};

}  // namespace qindrel::app
