#include "record_sink.h"

#include <optional>
#include <utility>
#include <vector>

#include "terminal_text.h"

namespace qindrel::cli {

bool TextSink::AppendOutgoing(std::string utf8, std::string& bytes, std::string& error) const {
  // On a terminal the page's text is shown, never obeyed.
  if (output_.IsTerminal()) utf8 = TerminalSafe(utf8, TerminalLines::kRecords);
  const std::optional<std::string> encoded = writer_.Encode(std::move(utf8));
  if (!encoded) {
    error = "无法把记录转换为输出编码";
    return false;
  }
  bytes += *encoded;
  return true;
}

Written TextSink::Begin(std::string& error) {
  std::string bytes;
  if (!AppendOutgoing(writer_.Preamble(), bytes, error)) return Written::kFailed;
  if (bytes.empty()) return Written::kAll;
  const std::size_t end = bytes.size();
  return output_.Write(bytes, {&end, 1}, error);
}

Written TextSink::Write(std::span<const Record> records, std::string& error) {
  // Record by record, so that a pipe gets whole records and each one's end is known.
  std::string bytes;
  std::vector<std::size_t> ends;
  ends.reserve(records.size());
  std::string line;
  for (const Record& record : records) {
    line.clear();
    writer_.Append(record, line);
    if (!AppendOutgoing(line, bytes, error)) return Written::kFailed;
    ends.push_back(bytes.size());
  }
  if (bytes.empty()) return Written::kAll;
  return output_.Write(bytes, ends, error);
}

}  // namespace qindrel::cli
