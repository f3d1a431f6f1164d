#include "xlsx_sink.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "record_writer.h"

namespace qindrel::cli {
namespace {

struct Column {
  const char* name;
  double width;  // in characters; an address with its title prefix is often 30 CJK characters wide
};
constexpr std::array<Column, 8> kColumns = {{{"serial", 8},
                                             {"row_text", 60},
                                             {"title_prefix", 14},
                                             {"address", 50},
                                             {"city", 8},
                                             {"region", 10},
                                             {"category", 10},
                                             {"page", 6}}};
// The rows of a sheet, the header included.
constexpr std::uint32_t kSheetRows = 1'048'576;
// The longest text a cell holds, in bytes as libxlsxwriter counts.
constexpr std::size_t kCellBytes = 32767;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// A spreadsheet reads "_xHHHH_" in a cell as the character HHHH (libxlsxwriter writes control
// characters so); a text that holds such a run itself has its "_" written as "_x005F_".
void AppendLiteral(std::string_view utf8, std::string& out) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '_' && i + 6 < utf8.size() && utf8[i + 1] == 'x' && IsHex(utf8[i + 2]) && IsHex(utf8[i + 3]) &&
        IsHex(utf8[i + 4]) && IsHex(utf8[i + 5]) && utf8[i + 6] == '_') {
      out += "_x005F_";
    } else {
      out += utf8[i];
    }
  }
}

// `utf8` as a cell holds it literally; a text longer than a cell is cut at a character and ends
// in "…", so the cut shows.
const char* CellText(const std::string& utf8, std::string& scratch) {
  if (utf8.size() <= kCellBytes && utf8.find("_x") == std::string::npos) return utf8.c_str();
  scratch.clear();
  AppendLiteral(utf8, scratch);
  if (scratch.size() <= kCellBytes) return scratch.c_str();
  std::size_t end = kCellBytes - kEllipsis.size();
  while (end > 0 && (static_cast<unsigned char>(scratch[end]) & 0xC0) == 0x80) --end;
  scratch.resize(end);
  scratch += kEllipsis;
  return scratch.c_str();
}

std::string LibraryError(const char* what, lxw_error error) {
  return std::string(what) + "（libxlsxwriter 错误 " + std::to_string(static_cast<int>(error)) + "）";
}

}  // namespace

XlsxSink::~XlsxSink() {
  // A workbook that was never ended is only its temporary files.
  if (workbook_ != nullptr) workbook_close(workbook_);
  if (!path_.empty()) unlink(path_.c_str());
}

Written XlsxSink::Begin(std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/qindrel-harvest-XXXXXX";
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "无法建立临时工作簿：" + ErrorText(errno);
    return Written::kFailed;
  }
  close(fd);
  path_ = path;
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.use_zip64 = LXW_TRUE;
  workbook_ = workbook_new_opt(path_.c_str(), &options);
  sheet_ = workbook_ != nullptr ? workbook_add_worksheet(workbook_, nullptr) : nullptr;
  bold_ = workbook_ != nullptr ? workbook_add_format(workbook_) : nullptr;
  if (sheet_ == nullptr || bold_ == nullptr) {
    error = "无法建立工作簿";
    return Written::kFailed;
  }
  WriteHeader();
  return Written::kAll;
}

void XlsxSink::WriteHeader() {
  format_set_bold(bold_);
  for (lxw_col_t column = 0; column < kColumns.size(); ++column) {
    worksheet_set_column(sheet_, column, column, kColumns[column].width, nullptr);
    worksheet_write_string(sheet_, 0, column, kColumns[column].name, bold_);
  }
  worksheet_freeze_panes(sheet_, 1, 0);
}

Written XlsxSink::Write(std::span<const Record> records, std::string& error) {
  if (records.size() > kSheetRows - next_row_) {
    error = "工作表已满（最多 " + std::to_string(kSheetRows - 1) + " 行记录）";
    return Written::kFailed;
  }
  std::string cut;
  for (const Record& record : records) {
    const lxw_row_t row = next_row_++;
    const std::array<const std::string*, 6> texts = {&record.row_text, &record.title_prefix, &record.address,
                                                     &record.city,     &record.region,       &record.category};
    lxw_error failed = worksheet_write_number(sheet_, row, 0, static_cast<double>(record.serial), nullptr);
    for (lxw_col_t column = 1; column <= texts.size() && failed == LXW_NO_ERROR; ++column) {
      // A string cell holds text only: "=1+1" stays those four characters.
      failed = worksheet_write_string(sheet_, row, column, CellText(*texts[column - 1], cut), nullptr);
    }
    if (failed == LXW_NO_ERROR) failed = worksheet_write_number(sheet_, row, 7, static_cast<double>(record.page), nullptr);
    if (failed != LXW_NO_ERROR) {
      error = LibraryError("写入工作表失败", failed);
      return Written::kFailed;
    }
  }
  return Written::kAll;
}

Written XlsxSink::End(std::string& error) {
  if (workbook_ == nullptr) return Written::kAll;
  const lxw_error closed = workbook_close(workbook_);
  workbook_ = nullptr;
  if (closed != LXW_NO_ERROR) {
    error = LibraryError("无法生成工作簿", closed);
    return Written::kFailed;
  }
  const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "无法读取临时工作簿：" + ErrorText(errno);
    return Written::kFailed;
  }
  std::vector<char> buffer(1 << 16);
  Written written = Written::kAll;
  ssize_t got = 0;
  while (written == Written::kAll && (got = read(fd, buffer.data(), buffer.size())) > 0) {
    const std::size_t end = static_cast<std::size_t>(got);
    written = output_.Write({buffer.data(), end}, {&end, 1}, error);
  }
  if (got < 0 && written == Written::kAll) {
    error = "无法读取临时工作簿：" + ErrorText(errno);
    written = Written::kFailed;
  }
  close(fd);
  return written;
}

}  // namespace qindrel::cli
