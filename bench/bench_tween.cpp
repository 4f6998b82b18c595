// Tween update cost: one frame of 1,000 running tweens.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/tween/tween.h"

using namespace engine;
using namespace engine::tween;

namespace {
constexpr int kTweens = 1000;

// Float tweens through a getter and a setter, driven by the manual update (no World).
void BM_Update1000FloatTweens(benchmark::State& state) {
  std::vector<float> values(kTweens, 0.f);
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[static_cast<std::size_t>(i)];
    Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.f + static_cast<float>(i), 2.f)
        .SetEase(Ease::InOutQuad)
        .SetLoops(-1, LoopType::Yoyo);
  }
  for (auto _ : state) {
    Tweens::ManualUpdate(1 / 60.f, 1 / 60.f);
    benchmark::DoNotOptimize(values.data());
  }
  Tweens::KillAll();
  Tweens::ManualUpdate(0, 0);
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Update1000FloatTweens);

// Node moves in a World, stepped through the engine's frame (tween phase included).
void BM_Step1000NodeMoves(benchmark::State& state) {
  World world;
  world.SetSceneList({{"Main", [](Scene&) {}}});
  world.Boot(0);
  for (int i = 0; i < kTweens; ++i) {
    Node* n = world.CreateNode("n");
    DoLocalMove(*n, {static_cast<float>(i), 1, 2}, 2).SetLoops(-1, LoopType::Yoyo);
  }
  for (auto _ : state) world.Step(1 / 60.f);
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Step1000NodeMoves);

// A frame with nothing to tween, to set the World's own cost against the one above.
void BM_Step1000IdleNodes(benchmark::State& state) {
  World world;
  world.SetSceneList({{"Main", [](Scene&) {}}});
  world.Boot(0);
  for (int i = 0; i < kTweens; ++i) world.CreateNode("n");
  for (auto _ : state) world.Step(1 / 60.f);
}
BENCHMARK(BM_Step1000IdleNodes);
}  // namespace

BENCHMARK_MAIN();
