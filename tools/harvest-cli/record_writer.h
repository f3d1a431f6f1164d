#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qindrel::cli {

// kXlsx is written by XlsxSink; RecordWriter writes the text formats.
enum class RecordFormat { kCsv, kTsv, kJsonl, kXlsx };
enum class OutputEncoding { kUtf8, kUtf8Bom, kGb18030 };
// kGuarded: a CSV or TSV text cell that a spreadsheet would take as a formula (one that starts
// with "=", "+", "-", "@", a tab or a carriage return) is written with a "'" before it, which
// spreadsheets read as "text follows" and do not show. kRaw: every text exactly as found.
enum class Cells { kGuarded, kRaw };

// One harvested row; texts in UTF-8.
struct Record {
  std::int64_t serial = 0;
  std::string row_text;  // the title prefix and the address, as the window's list shows them
  std::string title_prefix;
  std::string address;
  std::string city;
  std::string region;
  std::string category;
  std::int64_t page = 0;
};

// Turns records into the bytes of one output format and encoding. Each record is one line:
// CSV quotes a field that holds a comma, a quote, CR or LF (RFC 4180, lines end in CRLF); TSV
// writes tab, CR, LF and backslash inside a field as \t, \r, \n and \\; JSON Lines writes one
// object a line, its texts always as found.
class RecordWriter {
 public:
  RecordWriter(RecordFormat format, OutputEncoding encoding, Cells cells)
      : format_(format), encoding_(encoding), cells_(cells) {}

  // What the output starts with: the byte order mark where the encoding has one, and the
  // header line of CSV and TSV. In UTF-8.
  std::string Preamble() const;
  // Appends `record` as one whole line, in UTF-8.
  void Append(const Record& record, std::string& utf8) const;
  // UTF-8 text made of Preamble and Append in the output encoding; nothing when the text
  // cannot be encoded.
  std::optional<std::string> Encode(std::string utf8) const;

 private:
  RecordFormat format_;
  OutputEncoding encoding_;
  Cells cells_;
};

// Whether a spreadsheet would read a cell starting with `text` as a formula.
bool LooksLikeFormula(std::string_view text);

}  // namespace qindrel::cli
