/*
 * Turns records into CSV, TSV or JSON Lines text in UTF-8, then into the output encoding. Preamble
 * gives the optional byte order mark and the header from kFields. Append adds one line for each
 * record, and Encode converts text from both; TextSink calls Preamble once, then Append and Encode
 * for each page's records.
 */
#include "record_writer.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

#include "text/gb18030_encoder.h"
#include "text/utf8.h"

namespace qindrel::cli {
namespace {

// The header's column order; the fields array in Append must list the values in this same order.
constexpr std::array<std::string_view, 8> kFields = {"serial", "row_text", "title_prefix", "address",
                                                     "city",   "region",   "category",     "page"};

// `guard` is "'" or nothing, and goes before the field's text.
void AppendCsvField(std::string_view guard, std::string_view field, std::string& out) {
  // A field with none of comma, quote, CR or LF goes out bare, guard included; otherwise it is
  // quoted and each quote doubled, so a"b becomes "a""b".
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += guard;
    out += field;
    return;
  }
  out += '"';
  // The guard goes inside the quotes, so it stays part of the cell's text.
  out += guard;
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendTsvField(std::string_view guard, std::string_view field, std::string& out) {
  out += guard;
  for (const char c : field) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
}

}  // namespace

bool LooksLikeFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

std::string RecordWriter::Preamble() const {
  std::string preamble(encoding_ == OutputEncoding::kUtf8Bom ? text::kUtf8ByteOrderMark : "");
  // JSON Lines gets only the byte order mark; it has no header line.
  if (format_ == RecordFormat::kJsonl) return preamble;
  const char separator = format_ == RecordFormat::kCsv ? ',' : '\t';
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    if (i > 0) preamble += separator;
    preamble += kFields[i];
  }
  preamble += format_ == RecordFormat::kCsv ? "\r\n" : "\n";
  return preamble;
}

void RecordWriter::Append(const Record& record, std::string& utf8) const {
  const std::string serial = std::to_string(record.serial);
  const std::string page = std::to_string(record.page);
  if (format_ == RecordFormat::kJsonl) {
    const nlohmann::ordered_json line = {
        {"serial", record.serial}, {"row_text", record.row_text}, {"title_prefix", record.title_prefix},
        {"address", record.address}, {"city", record.city}, {"region", record.region},
        {"category", record.category}, {"page", record.page},
    };
    // Invalid UTF-8 cannot come from the page path; should it ever, it shows as U+FFFD
    // instead of ending the run.
    utf8 += line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    utf8 += '\n';
    return;
  }
  const std::array<std::string_view, kFields.size()> fields = {
      serial, record.row_text, record.title_prefix, record.address, record.city, record.region, record.category, page};
  const bool csv = format_ == RecordFormat::kCsv;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) utf8 += csv ? ',' : '\t';
    // Guarding applies to the serial and page numbers too, so a negative number such as -3 would
    // be written as '-3.
    const std::string_view guard = cells_ == Cells::kGuarded && LooksLikeFormula(fields[i]) ? "'" : "";
    csv ? AppendCsvField(guard, fields[i], utf8) : AppendTsvField(guard, fields[i], utf8);
  }
  utf8 += csv ? "\r\n" : "\n";
}

std::optional<std::string> RecordWriter::Encode(std::string utf8) const {
  // Only GB18030 needs converting; UTF-8 with or without a byte order mark passes through, since
  // the mark is already in the preamble.
  if (encoding_ != OutputEncoding::kGb18030) return utf8;
  return text::EncodeGb18030(utf8);
}

}  // namespace qindrel::cli
