#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "harvest/city_table.h"
#include "program.h"
#include "record_writer.h"
#include "text/ansi_text.h"

namespace qindrel::cli {

// What one run of qindrel-harvest is to do.
struct Options {
  const harvest::CityEntry* city = nullptr;
  std::string site_host;
  std::string user_agent;  // sent with every request; its product token picks the robots.txt group
  int pages = 1;     // per search
  int searches = 1;
  std::optional<std::int64_t> count;  // stop once this many rows are written
  std::optional<text::AnsiText> region_code;
  std::optional<text::AnsiText> category_code;
  std::optional<std::uint64_t> seed;
  bool unique = false;
  RecordFormat format = RecordFormat::kCsv;
  OutputEncoding encoding = OutputEncoding::kUtf8Bom;
  Cells cells = Cells::kGuarded;
  std::string output;  // "" or "-": standard output
  double delay_seconds = 1;
  bool ignore_robots = false;
  bool quiet = false;
};

// The command line read: either options to run with, or what to print and the exit status
// (help and version on standard output with 0, a usage error on standard error with 2).
struct CommandLine {
  std::optional<Options> options;
  std::string text;
  bool to_standard_output = false;
  ExitStatus exit_status = ExitStatus::kDone;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace qindrel::cli
