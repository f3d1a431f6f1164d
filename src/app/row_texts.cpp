#include "app/row_texts.h"

#include <zstd.h>

#include <cstdlib>
#include <new>
#include <utility>

namespace qindrel::app {
namespace {

// A run's records larger than this stay as they are: packing and unpacking them on every
// repaint would cost more than the memory it saves, and such runs (addresses of many kilobytes)
// are no harvest's usual rows.
constexpr std::size_t kMaxPackedRecords = 64u << 10;

// zstd's default level: at a run's few kilobytes, stronger levels save a few percent more at
// several times the time.
constexpr int kPackLevel = 3;

// A text's length in the records: seven bits a byte, low bits first, the top bit set on every
// byte but the last. One byte for any cell shorter than 128 bytes.
void AppendLength(std::size_t length, std::string& records) {
  while (length >= 0x80) {
    records += static_cast<char>(0x80 | (length & 0x7F));
    length >>= 7;
  }
  records += static_cast<char>(length);
}

// Reads a length written by AppendLength at `at`, moving `at` past it.
std::size_t ReadLength(std::string_view records, std::size_t& at) {
  std::size_t length = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(records[at++]);
    length |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return length;
  }
}

// The text of cell `cell` (row by row, column by column) of a run's records.
std::string_view CellAt(std::string_view records, int cell) {
  std::size_t at = 0;
  for (int skipped = 0; skipped < cell; ++skipped) at += ReadLength(records, at);
  const std::size_t length = ReadLength(records, at);
  return records.substr(at, length);
}

}  // namespace

// zstd's contexts, made once and reused, since making one per run would cost more than the
// packing itself.
class RowTexts::Packer {
 public:
  Packer() : compress_(ZSTD_createCCtx()), decompress_(ZSTD_createDCtx()) {
    if (compress_ == nullptr || decompress_ == nullptr) {
      Free();
      throw std::bad_alloc();
    }
  }
  ~Packer() { Free(); }
  Packer(const Packer&) = delete;
  Packer& operator=(const Packer&) = delete;

  // `records` packed, or nothing where packing would not make them smaller.
  std::string Pack(std::string_view records) {
    scratch_.resize(ZSTD_compressBound(records.size()));
    const std::size_t size =
        ZSTD_compressCCtx(compress_, scratch_.data(), scratch_.size(), records.data(), records.size(), kPackLevel);
    if (ZSTD_isError(size) != 0 || size >= records.size()) return {};
    return std::string(scratch_.data(), size);
  }

  void Unpack(std::string_view packed, std::string& records) {
    const std::size_t size = ZSTD_decompressDCtx(decompress_, records.data(), records.size(), packed.data(), packed.size());
    // The frames are this store's own, written with their size: one that does not unpack to
    // it means the store's memory is damaged, and no text it gave could be trusted.
    if (ZSTD_isError(size) != 0 || size != records.size()) std::abort();
  }

 private:
  void Free() {
    ZSTD_freeCCtx(compress_);
    ZSTD_freeDCtx(decompress_);
  }

  ZSTD_CCtx* compress_;
  ZSTD_DCtx* decompress_;
  std::string scratch_;
};

RowTexts::RowTexts() = default;
RowTexts::~RowTexts() = default;

void RowTexts::AppendRow() {
  if (open_.size() == kRunRows) {
    runs_.push_back(PackRows(open_));
    open_.clear();
  }
  open_.emplace_back();
}

void RowTexts::Set(int row, int column, std::string_view bytes) {
  const auto full_rows = runs_.size() * kRunRows;
  const auto at = static_cast<std::size_t>(row);
  if (at >= full_rows) {
    open_[at - full_rows][static_cast<std::size_t>(column)] = bytes;
    return;
  }
  const std::size_t run = at / kRunRows;
  std::vector<Row> rows = RowsOf(runs_[run]);
  rows[at % kRunRows][static_cast<std::size_t>(column)] = bytes;
  runs_[run] = PackRows(rows);
  if (cached_run_ == run) cache_valid_ = false;
}

std::string_view RowTexts::Get(int row, int column) const {
  const auto full_rows = runs_.size() * kRunRows;
  const auto at = static_cast<std::size_t>(row);
  if (at >= full_rows) return open_[at - full_rows][static_cast<std::size_t>(column)];
  return CellAt(Records(at / kRunRows), static_cast<int>(at % kRunRows) * kColumnCount + column);
}

void RowTexts::EraseRows(int first, int end) {
  if (first >= end) return;
  cache_valid_ = false;
  if (first == 0 && end == RowCount()) {
    runs_.clear();
    open_.clear();
    return;
  }
  // The runs from the first removed row's on are taken out, then their rows that stay are added
  // again, one run unpacked at a time.
  const std::size_t first_run = static_cast<std::size_t>(first) / kRunRows;
  std::deque<Run> tail(std::make_move_iterator(runs_.begin() + static_cast<std::ptrdiff_t>(first_run)),
                       std::make_move_iterator(runs_.end()));
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first_run), runs_.end());
  std::vector<Row> open = std::move(open_);
  open_.clear();
  std::size_t row = first_run * kRunRows;
  const auto keep = [&](Row& kept) {
    if (row < static_cast<std::size_t>(first) || row >= static_cast<std::size_t>(end)) {
      AppendRow();
      open_.back() = std::move(kept);
    }
    ++row;
  };
  for (; !tail.empty(); tail.pop_front()) {
    for (Row& kept : RowsOf(tail.front())) keep(kept);
  }
  for (Row& kept : open) keep(kept);
}

std::size_t RowTexts::HeldBytes() const {
  std::size_t held = 0;
  for (const Run& run : runs_) held += run.bytes.size();
  for (const Row& row : open_) {
    for (const std::string& cell : row) held += cell.size();
  }
  return held;
}

std::string_view RowTexts::Records(std::size_t run) const {
  const Run& full = runs_[run];
  if (!full.packed) return full.bytes;
  if (!cache_valid_ || cached_run_ != run) {
    cache_.resize(full.records_size);
    packer_->Unpack(full.bytes, cache_);
    cached_run_ = run;
    cache_valid_ = true;
  }
  return cache_;
}

std::vector<RowTexts::Row> RowTexts::RowsOf(const Run& run) const {
  std::string unpacked;
  if (run.packed) {
    unpacked.resize(run.records_size);
    packer_->Unpack(run.bytes, unpacked);
  }
  const std::string_view records = run.packed ? unpacked : run.bytes;
  std::vector<Row> rows(kRunRows);
  std::size_t at = 0;
  for (Row& row : rows) {
    for (std::string& cell : row) {
      const std::size_t length = ReadLength(records, at);
      cell = records.substr(at, length);
      at += length;
    }
  }
  return rows;
}

RowTexts::Run RowTexts::PackRows(const std::vector<Row>& rows) {
  Run run;
  for (const Row& row : rows) {
    for (const std::string& cell : row) {
      AppendLength(cell.size(), run.bytes);
      run.bytes += cell;
    }
  }
  run.records_size = run.bytes.size();
  if (run.records_size <= kMaxPackedRecords) {
    if (!packer_) packer_ = std::make_unique<Packer>();
    std::string packed = packer_->Pack(run.bytes);
    if (!packed.empty()) {
      run.bytes = std::move(packed);
      run.packed = true;
      return run;
    }
  }
  run.bytes.shrink_to_fit();
  return run;
}

}  // namespace qindrel::app
