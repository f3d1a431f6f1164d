#include "app/result_list_model.h"

#include <algorithm>

#include "app/qt_text.h"
#include "text/whole_characters.h"

namespace qindrel::app {
namespace {

// What the view lays out of a cell: far wider than the list can ever show, yet a page with a
// megabyte-long address cannot make each repaint elide a megabyte.
constexpr qsizetype kShownUnits = 256;

// A GB18030 character is at most four bytes and gives at most two UTF-16 units, so this many
// leading bytes always hold the shown part.
constexpr std::size_t kShownBytes = 4 * kShownUnits;

QString ShownPart(std::string_view bytes) {
  // Only what can be shown is converted: a megabyte-long cell costs no more than a short one.
  const text::AnsiText shown = bytes.size() <= kShownBytes
                                   ? text::AnsiText(bytes)
                                   : text::LeadingWholeCharacters(text::AnsiText(bytes.substr(0, kShownBytes)), kShownBytes);
  QString text = ToQString(shown);
  if (text.size() <= kShownUnits) return text;
  qsizetype end = kShownUnits;
  if (text.at(end - 1).isHighSurrogate()) --end;  // never half a character
  return text.first(end);
}

}  // namespace

int ResultListModel::AppendRow() {
  const int row = rows_.RowCount();
  beginInsertRows({}, row, row);
  rows_.AppendRow();
  endInsertRows();
  return row;
}

void ResultListModel::SetCellText(int row, int column, const text::AnsiText& text) {
  if (!IsCell(row, column)) return;
  rows_.Set(row, column, text.view());
  const QModelIndex changed = index(row, column);
  emit dataChanged(changed, changed, {Qt::DisplayRole});
}

text::AnsiText ResultListModel::CellText(int row, int column) const {
  return IsCell(row, column) ? text::AnsiText(rows_.Get(row, column)) : text::AnsiText();
}

void ResultListModel::DeleteRows(int first, int count) {
  const int begin = std::max(first, 0);
  const int end = std::min(first + std::max(count, 0), rowCount());
  if (begin >= end) return;
  beginRemoveRows({}, begin, end - 1);
  rows_.EraseRows(begin, end);
  endRemoveRows();
}

int ResultListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_.RowCount();
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
  if (!IsCell(index.row(), index.column())) return {};
  switch (role) {
    case Qt::DisplayRole:
      return ShownPart(rows_.Get(index.row(), index.column()));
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
