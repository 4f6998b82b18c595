// Sound: mixing a full house of voices for one device buffer, and making the game's sound set
// (what start-up pays).
#include <benchmark/benchmark.h>

#include <vector>

#include "content/sound_set.h"
#include "engine/audio/mixer.h"

namespace {

// 32 looping voices, pitched off unity (so every sample interpolates) and panned, for one
// 10 ms buffer (480 frames at 48 kHz). Goal: well under 0.2 ms on one core.
void BM_Mix32VoicesOne10msBuffer(benchmark::State& state) {
  engine::Mixer mixer;
  auto set = content::MakeSoundSet();
  for (int i = 0; i < engine::Mixer::kMaxVoices; ++i) {
    engine::VoiceParams p;
    p.clip = set[static_cast<std::size_t>(i) % set.size()];
    p.loop = true;
    p.pitch = 0.9f + 0.01f * static_cast<float>(i);
    p.pan = static_cast<float>(i % 5 - 2) * 0.3f;
    p.gain = 0.3f;
    mixer.Play(p);
  }
  std::vector<float> out(2 * 480);
  for (auto _ : state) {
    mixer.Render(out.data(), 480);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 480);
}
BENCHMARK(BM_Mix32VoicesOne10msBuffer)->Unit(benchmark::kMicrosecond);

// Every clip of the sound set synthesised from its recipe. Goal: under 50 ms.
void BM_MakeSoundSet(benchmark::State& state) {
  for (auto _ : state) {
    auto set = content::MakeSoundSet();
    benchmark::DoNotOptimize(set.data());
  }
}
BENCHMARK(BM_MakeSoundSet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
