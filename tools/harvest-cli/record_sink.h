#pragma once

#include <span>
#include <string>

#include "output_file.h"
#include "record_writer.h"

namespace qindrel::cli {

// Where the records of a run go, whole: Begin before the first request, Write for each page's
// records, End once the run is over however it ended.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual Written Begin(std::string& error) = 0;
  virtual Written Write(std::span<const Record> records, std::string& error) = 0;
  virtual Written End(std::string& error) = 0;
};

// CSV, TSV or JSON Lines into an output file: each page's records go out as they come.
class TextSink : public RecordSink {
 public:
  TextSink(const RecordWriter& writer, OutputFile& output) : writer_(writer), output_(output) {}

  Written Begin(std::string& error) override;
  Written Write(std::span<const Record> records, std::string& error) override;
  Written End(std::string&) override { return Written::kAll; }

 private:
  // `utf8` as it goes out: escaped for a terminal, in the output encoding; false when it
  // cannot be encoded.
  bool AppendOutgoing(std::string utf8, std::string& bytes, std::string& error) const;

  RecordWriter writer_;
  OutputFile& output_;
};

}  // namespace qindrel::cli
