#include "app/row_texts.h"

#include <algorithm>
#include <utility>

namespace qindrel::app {
namespace {

// Large enough that a block's own bookkeeping is negligible, small enough that the last,
// partly filled block wastes little.
constexpr std::size_t kBlockBytes = 1u << 20;

}  // namespace

void RowTexts::Set(int row, int column, std::string_view bytes) {
  Cell& cell = rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  dead_bytes_ += cell.size;
  cell = Store(bytes);
}

std::string_view RowTexts::Get(int row, int column) const {
  const Cell& cell = rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  if (cell.size == 0) return {};
  return std::string_view(blocks_[cell.block]).substr(cell.offset, cell.size);
}

void RowTexts::EraseRows(int first, int end) {
  for (auto row = rows_.begin() + first; row != rows_.begin() + end; ++row) {
    for (const Cell& cell : *row) dead_bytes_ += cell.size;
  }
  rows_.erase(rows_.begin() + first, rows_.begin() + end);
  // Mostly dead blocks are given back: at once when nothing is left (取消), and otherwise
  // once the dead bytes outweigh the living, which keeps the copying cost per erased byte
  // bounded.
  if (rows_.empty()) {
    blocks_.clear();
    dead_bytes_ = 0;
  } else if (dead_bytes_ > HeldBytes() - dead_bytes_) {
    Compact();
  }
}

std::size_t RowTexts::HeldBytes() const {
  std::size_t held = 0;
  for (const std::string& block : blocks_) held += block.size();
  return held;
}

RowTexts::Cell RowTexts::Store(std::string_view bytes) {
  if (bytes.empty()) return {};
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < bytes.size()) {
    blocks_.emplace_back().reserve(std::max(kBlockBytes, bytes.size()));
  }
  std::string& block = blocks_.back();
  const Cell cell{static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(block.size()),
                  static_cast<std::uint32_t>(bytes.size())};
  block.append(bytes);
  return cell;
}

void RowTexts::Compact() {
  RowTexts fresh;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    Row moved;
    for (int column = 0; column < kColumnCount; ++column) moved[column] = fresh.Store(Get(static_cast<int>(row), column));
    rows_[row] = moved;
  }
  blocks_ = std::move(fresh.blocks_);
  dead_bytes_ = 0;
}

}  // namespace qindrel::app
