#pragma once

namespace qindrel::cli {

// The name the harvester gives itself in messages, the help and its User-Agent.
inline constexpr char kProgramName[] = "qindrel-harvest";

// How a run ends; the manual page and --help list the same.
enum class ExitStatus : int {
  kDone = 0,           // every page fetched
  kPagesFailed = 1,    // some pages failed; what came is written
  kUsage = 2,          // the command line is wrong
  kRobots = 3,         // robots.txt forbade a search, or could not be read
  kOutput = 4,         // the output could not be written
  kReaderClosed = 5,   // the reader of the pipe closed it before the run was over
  kInterrupted = 130,  // Ctrl-C or SIGTERM
};

}  // namespace qindrel::cli
