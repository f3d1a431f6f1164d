#include "app/result_list_model.h"

#include <algorithm>

#include "app/qt_text.h"

namespace qindrel::app {
namespace {

// What the view lays out of a cell: far wider than the list can ever show, yet a page with a
// megabyte-long address cannot make each repaint elide a megabyte.
constexpr qsizetype kShownUnits = 256;

QString ShownPart(const QString& text) {
  if (text.size() <= kShownUnits) return text;
  qsizetype end = kShownUnits;
  if (text.at(end - 1).isHighSurrogate()) --end;  // never half a character
  return text.first(end);
}

}  // namespace

int ResultListModel::AppendRow() {
  const int row = static_cast<int>(rows_.size());
  beginInsertRows({}, row, row);
  rows_.emplace_back();
  endInsertRows();
  return row;
}

void ResultListModel::SetCellText(int row, int column, const text::AnsiText& text) {
  if (!IsCell(row, column)) return;
  rows_[row][column] = Cell{text, ShownPart(ToQString(text))};
  const QModelIndex changed = index(row, column);
  emit dataChanged(changed, changed, {Qt::DisplayRole});
}

text::AnsiText ResultListModel::CellText(int row, int column) const {
  return IsCell(row, column) ? rows_[row][column].text : text::AnsiText();
}

void ResultListModel::DeleteRows(int first, int count) {
  const int begin = std::max(first, 0);
  const int end = std::min(first + std::max(count, 0), rowCount());
  if (begin >= end) return;
  beginRemoveRows({}, begin, end - 1);
  rows_.erase(rows_.begin() + begin, rows_.begin() + end);
  endRemoveRows();
}

int ResultListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
  if (!IsCell(index.row(), index.column())) return {};
  switch (role) {
    case Qt::DisplayRole:
      return rows_[index.row()][index.column()].display;
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  switch (section) {
    case 0:
      return QStringLiteral("序号");
    case 1:
      return QStringLiteral("地址");
    default:
      return {};
  }
}

Qt::ItemFlags ResultListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool ResultListModel::IsCell(int row, int column) const {
  return row >= 0 && row < rowCount() && column >= 0 && column < kColumnCount;
}

}  // namespace qindrel::app
