#include "app/row_texts.h"

#include <algorithm>
#include <utility>

namespace qindrel::app {
namespace {

// Large enough that a block's own bookkeeping is negligible, small enough that the last,
// partly filled block wastes little.
constexpr std::size_t kBlockBytes = 1u << 20;

// A text's length in the blocks: seven bits a byte, low bits first, the top bit set on every
// byte but the last. One byte for any address shorter than 128 bytes.
void AppendLength(std::size_t length, std::string& block) {
  while (length >= 0x80) {
    block += static_cast<char>(0x80 | (length & 0x7F));
    length >>= 7;
  }
  block += static_cast<char>(length);
}

std::size_t LengthBytes(std::size_t length) {
  std::size_t bytes = 1;
  for (; length >= 0x80; length >>= 7) ++bytes;
  return bytes;
}

// Reads a length written by AppendLength at `at`, moving `at` past it.
std::size_t ReadLength(std::string_view block, std::size_t& at) {
  std::size_t length = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(block[at++]);
    length |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return length;
  }
}

// A reference's block (three bytes) and offset (four bytes) in the seven bytes of a cell.
void PutPlace(std::array<char, 7>& bytes, std::uint64_t block, std::uint64_t offset) {
  const std::uint64_t place = block << 32 | offset;
  for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(place >> (8 * k));
}

std::pair<std::size_t, std::size_t> GetPlace(const std::array<char, 7>& bytes) {
  std::uint64_t place = 0;
  for (std::size_t k = 0; k < bytes.size(); ++k) place |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[k])) << (8 * k);
  return {static_cast<std::size_t>(place >> 32), static_cast<std::size_t>(place & 0xFFFFFFFFu)};
}

}  // namespace

void RowTexts::Set(int row, int column, std::string_view bytes) {
  Cell& cell = rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  dead_bytes_ += StoredBytes(cell);
  cell = Store(bytes);
}

std::string_view RowTexts::Get(int row, int column) const {
  return Text(rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
}

std::string_view RowTexts::Text(const Cell& cell) const {
  if (cell.tag != Cell::kReference) return std::string_view(cell.bytes.data(), cell.tag);
  const auto [block, offset] = GetPlace(cell.bytes);
  const std::string_view held = blocks_[block];
  std::size_t at = offset;
  const std::size_t length = ReadLength(held, at);
  return held.substr(at, length);
}

void RowTexts::EraseRows(int first, int end) {
  for (auto row = rows_.begin() + first; row != rows_.begin() + end; ++row) {
    for (const Cell& cell : *row) dead_bytes_ += StoredBytes(cell);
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
  Cell cell;
  if (bytes.size() <= cell.bytes.size()) {
    std::copy(bytes.begin(), bytes.end(), cell.bytes.begin());
    cell.tag = static_cast<std::uint8_t>(bytes.size());
    return cell;
  }
  const std::size_t stored = LengthBytes(bytes.size()) + bytes.size();
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < stored) {
    blocks_.emplace_back().reserve(std::max(kBlockBytes, stored));
  }
  std::string& block = blocks_.back();
  PutPlace(cell.bytes, blocks_.size() - 1, block.size());
  cell.tag = Cell::kReference;
  AppendLength(bytes.size(), block);
  block.append(bytes);
  return cell;
}

std::size_t RowTexts::StoredBytes(const Cell& cell) const {
  if (cell.tag != Cell::kReference) return 0;
  const std::size_t length = Text(cell).size();
  return LengthBytes(length) + length;
}

void RowTexts::Compact() {
  RowTexts fresh;
  for (Row& row : rows_) {
    for (Cell& cell : row) cell = fresh.Store(Text(cell));
  }
  blocks_ = std::move(fresh.blocks_);
  dead_bytes_ = 0;
}

}  // namespace qindrel::app
