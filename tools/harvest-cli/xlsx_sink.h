#pragma once

#include <cstdint>
#include <string>

#include "record_sink.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace qindrel::cli {

// An Excel workbook (xlsx) of one sheet: a frozen header row, then a row per record. Every text
// is a string cell, never a formula, and serial and page are numbers. Rows go to temporary
// files as they come (libxlsxwriter's constant-memory mode), so a million rows take little
// memory; End makes the workbook of all rows written so far, however the run ended, and copies
// it to the output.
class XlsxSink : public RecordSink {
 public:
  explicit XlsxSink(OutputFile& output) : output_(output) {}
  ~XlsxSink() override;
  XlsxSink(const XlsxSink&) = delete;
  XlsxSink& operator=(const XlsxSink&) = delete;

  Written Begin(std::string& error) override;
  Written Write(std::span<const Record> records, std::string& error) override;
  Written End(std::string& error) override;

 private:
  void WriteHeader();

  OutputFile& output_;
  std::string path_;  // the workbook being made, a temporary file
  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* bold_ = nullptr;
  std::uint32_t next_row_ = 1;
};

}  // namespace qindrel::cli
