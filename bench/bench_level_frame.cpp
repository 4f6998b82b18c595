// Frame cost of the real level scene, headless: the game as the player runs it (content, plug-in
// stand-ins, the autoplay bot) on a 300-unit course, one frame of 1/60 s at a time. Reports the
// median, 99th percentile and longest frame, and heap allocations per frame, counted by a hook
// on the global allocator of this binary.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <numeric>
#include <unistd.h>
#include <vector>

#include "content/autoplay.h"
#include "content/game_content.h"
#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/player/headless_player.h"
#include "engine/sdk/plugin_config.h"
#include "engine/sdk/stand_ins.h"
#include "essential/game_state.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
  return v[i];
}

// One level from level 41 (a 300-unit course) played by the bot, from boot to its end screen.
void BM_LevelFrame300Units(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("rr_bench_level_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<double> frames;
  std::vector<uint64_t> allocations;
  for (auto _ : state) {
    { std::ofstream(dir / "prefs.json") << R"({"SucceedLevelIndexKey": 40})"; }
    engine::player::PlayerConfig config;
    config.seed = 7;
    config.prefs_path = (dir / "prefs.json").string();
    if (auto why = engine::player::PrepareRun(config); !why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
    engine::World world;
    engine::Application::SetHeadless(true);
    content::Install(world);
    engine::sdk::StandIns::Install(engine::sdk::PluginConfig{});
    int ended = 0;
    using morvik::essential::GameState;
    engine::Connection counting = morvik::essential::GameStateObservable::Singleton().GameStateUpdated.Connect(
        &ended, [&ended](GameState s) {
          if (s == GameState::Accomplished || s == GameState::Over) ++ended;
        });
    content::Autoplay bot(0, 7);
    world.Boot(0);
    for (int f = 0; f < 60 * 600 && ended == 0; ++f) {
      bot.Tick();
      uint64_t a0 = g_allocations.load(std::memory_order_relaxed);
      auto t0 = std::chrono::steady_clock::now();
      world.Step(engine::player::HeadlessPlayer::kFrame);
      engine::Audio::Pump(1.0 / 60.0);
      auto t1 = std::chrono::steady_clock::now();
      frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      allocations.push_back(g_allocations.load(std::memory_order_relaxed) - a0);
    }
    engine::player::FinishRun(world, "levels");
  }
  fs::remove_all(dir);
  std::vector<double> allocs(allocations.begin(), allocations.end());
  uint64_t zero = static_cast<uint64_t>(std::count(allocations.begin(), allocations.end(), 0u));
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["p50_us"] = Percentile(frames, 0.5);
  state.counters["p99_us"] = Percentile(frames, 0.99);
  state.counters["max_us"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
  state.counters["allocs_p50"] = Percentile(allocs, 0.5);
  state.counters["allocs_mean"] =
      allocs.empty() ? 0 : std::accumulate(allocs.begin(), allocs.end(), 0.0) / static_cast<double>(allocs.size());
  state.counters["alloc_free_frames"] = frames.empty() ? 0 : static_cast<double>(zero) / frames.size();
}
BENCHMARK(BM_LevelFrame300Units)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
