// main() of the benchmarks that drive widgets: a QApplication in the program's font, offscreen
// unless the caller chose a platform, around Google Benchmark's own run.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/program_font.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qindrel::app::UseProgramFont();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
