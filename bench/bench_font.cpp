// Loading and baking the default face: the work a window start does on its baking thread while
// SDL and the GL context open.
#include <benchmark/benchmark.h>

#include "engine/render/font.h"

namespace {

void BM_FontLoadAndBake(benchmark::State& state) {
  std::string path;
  for (const std::string& p : engine::Font::SearchPaths())
    if (engine::Font().Load(p)) {
      path = p;
      break;
    }
  if (path.empty()) {
    state.SkipWithError("no font installed (fonts-dejavu-core)");
    return;
  }
  for (auto _ : state) {
    engine::Font font;
    benchmark::DoNotOptimize(font.Load(path));
    benchmark::DoNotOptimize(font.atlas().data());
  }
}
BENCHMARK(BM_FontLoadAndBake)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
