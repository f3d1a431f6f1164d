// What the skin costs at start: placing the library beside the program (the first start
// only), reading skin 11, and the engine dressing the real, shown window in it.
//
//   QT_QPA_PLATFORM=offscreen <build dir>/bench/apply_skin_bench   (a Release build)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "app/main_window.h"
#include "skin/engine/skin_format.h"
#include "skin/skin_library.h"
#include "skin/skin_set.h"

namespace {

using namespace qindrel::skin;

void BM_EnsureSkinLibraryInFreshDirectory(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto directory = std::make_unique<QTemporaryDir>();
    state.ResumeTiming();
    EnsureSkinLibrary(QFile::encodeName(directory->path()).toStdString());
    state.PauseTiming();
    directory.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * SkinLibraryImage().size());
}
BENCHMARK(BM_EnsureSkinLibraryInFreshDirectory)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ReadSkin11(benchmark::State& state) {
  const QByteArray file = BuiltInSkin(11);
  for (auto _ : state) benchmark::DoNotOptimize(ReadSkin(file));
  state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(BM_ReadSkin11)->Unit(benchmark::kMicrosecond);

// The engine's entry on the shown main window, until the repainted window is on screen.
void BM_DressShownWindowInSkin11(benchmark::State& state) {
  QTemporaryDir directory;
  const std::filesystem::path native = QFile::encodeName(directory.path()).toStdString();
  EnsureSkinLibrary(native);
  const SkinLibrary library = SkinLibrary::Load(native, {});
  const SkinEntry entry = library.Entry();
  if (entry == nullptr) {
    state.SkipWithError("the skin engine could not be loaded");
    return;
  }
  qindrel::app::ProcessValues values;
  qindrel::app::MainWindow window(values);
  window.show();
  QApplication::processEvents();
  const QByteArray skin = BuiltInSkin(11);
  for (auto _ : state) {
    entry(reinterpret_cast<const unsigned char*>(skin.constData()), static_cast<int>(skin.size()), "", 0, 0, 0);
    window.repaint();
  }
}
BENCHMARK(BM_DressShownWindowInSkin11)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
