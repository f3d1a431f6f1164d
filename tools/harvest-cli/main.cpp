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
#include "harvest_loop.h"
#include "options.h"
#include "output_file.h"
#include "run_summary.h"

namespace {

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
}

void Say(const std::string& text) {
  std::fputs(("qindrel-harvest：" + text + "\n").c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qindrel;
  const cli::CommandLine command_line = cli::ParseCommandLine(argc, argv);
  if (!command_line.options) {
    std::fputs(command_line.text.c_str(), command_line.to_standard_output ? stdout : stderr);
    return command_line.exit_status;
  }
  const cli::Options& options = *command_line.options;
  CatchStopSignals();

  // Opened, and the header written, before any request: a path that cannot be written ends the
  // run before the site is bothered.
  auto opened = cli::OutputFile::Open(options.output);
  if (const std::string* error = std::get_if<std::string>(&opened)) {
    Say(*error);
    return 4;
  }
  cli::OutputFile& output = *std::get<std::unique_ptr<cli::OutputFile>>(opened);
  const cli::RecordWriter writer(options.format, options.encoding);
  std::string error;
  if (const std::string preamble = writer.Preamble(); !preamble.empty() && !output.Write(preamble, error)) {
    Say(error);
    return 4;
  }

  harvest::FetchLimits limits;
  limits.cancel = &stop_requested;
  limits.keep_alive = true;
  harvest::HttpClient client(limits);
  cli::HarvestLoop loop(options, client, output, stop_requested, stderr);
  const cli::RunSummary summary = loop.Run();
  Say(cli::SummaryLine(summary));
  return cli::ExitStatus(summary);
}
