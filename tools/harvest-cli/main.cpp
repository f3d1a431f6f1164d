// qindrel-harvest: the window's harvest from the command line. Fetches search-result pages of
// the site with the window's own fetch and page reading, and writes one record per address.
// `qindrel-harvest --help` lists the options; the manual page says more.

#include <signal.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>

#include "harvest/http_client.h"
#include "harvest/http_library.h"
#include "harvest_loop.h"
#include "options.h"
#include "output_file.h"
#include "program.h"
#include "record_sink.h"
#include "run_summary.h"
#include "xlsx_sink.h"

namespace {

using qindrel::cli::ExitStatus;

// Set by Ctrl-C or SIGTERM; the fetch and every wait look at it and end the run.
volatile std::sig_atomic_t stop_requested = 0;

extern "C" void RequestStop(int) { stop_requested = 1; }

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A reader that closes the pipe is seen as EPIPE, and ends the run in order.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
}

void Say(const std::string& text) {
  std::fputs((std::string(qindrel::cli::kProgramName) + "：" + text + "\n").c_str(), stderr);
  std::fflush(stderr);
}

int Exit(ExitStatus status) { return static_cast<int>(status); }

}  // namespace

int main(int argc, char** argv) {
  using namespace qindrel;
  const harvest::HttpLibrary http_library;
  const cli::CommandLine command_line = cli::ParseCommandLine(argc, argv);
  if (!command_line.options) {
    std::fputs(command_line.text.c_str(), command_line.to_standard_output ? stdout : stderr);
    return Exit(command_line.exit_status);
  }
  const cli::Options& options = *command_line.options;
  CatchStopSignals();

  // Opened, and the header written, before any request: a path that cannot be written ends the
  // run before the site is bothered.
  auto opened = cli::OutputFile::Open(options.output, stop_requested);
  if (const std::string* error = std::get_if<std::string>(&opened)) {
    Say(*error);
    return Exit(stop_requested != 0 ? ExitStatus::kInterrupted : ExitStatus::kOutput);
  }
  cli::OutputFile& output = *std::get<std::unique_ptr<cli::OutputFile>>(opened);
  if (options.format == cli::RecordFormat::kXlsx && output.IsTerminal()) {
    Say("xlsx 工作簿不能写到终端：请用 -o FILE，或把标准输出重定向到文件");
    return Exit(ExitStatus::kUsage);
  }
  std::unique_ptr<cli::RecordSink> chosen;
  if (options.format == cli::RecordFormat::kXlsx) {
    chosen = std::make_unique<cli::XlsxSink>(output);
  } else {
    chosen = std::make_unique<cli::TextSink>(cli::RecordWriter(options.format, options.encoding, options.cells), output);
  }
  cli::RecordSink& sink = *chosen;
  std::string error;
  switch (sink.Begin(error)) {
    case cli::Written::kAll: break;
    case cli::Written::kFailed: Say(error); return Exit(ExitStatus::kOutput);
    case cli::Written::kStopped: return Exit(ExitStatus::kInterrupted);
    case cli::Written::kReaderClosed: return Exit(ExitStatus::kReaderClosed);
  }

  harvest::FetchLimits limits;
  limits.cancel = &stop_requested;
  limits.keep_alive = true;
  limits.user_agent = options.user_agent;
  cli::HarvestLoop loop(options, limits, sink, stop_requested, stderr);
  cli::RunSummary summary = loop.Run();
  // An xlsx workbook goes out here as a whole: a reader that left or a stop meanwhile counts.
  summary.AddWrite(sink.End(error), error);
  Say(cli::SummaryLine(summary));
  return Exit(cli::StatusOf(summary));
}
