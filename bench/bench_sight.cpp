// What keeping the ball in sight costs per frame on a 300-unit course (level 41, played by the
// bot for 8 s so that rackets, prizes and popups stand around the ball): the camera's clear-sight
// search (one physics step's capsule query and fades), the stats' sight line from the camera to
// the ball, and the whole --stats sample (sight line, popup rectangles, camera motion).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "content/autoplay.h"
#include "content/game_content.h"
#include "engine/core/application.h"
#include "engine/core/find_tag.h"
#include "engine/core/world.h"
#include "engine/player/headless_player.h"
#include "engine/player/sight_stats.h"
#include "engine/render/camera.h"
#include "engine/render/sight_line.h"
#include "engine/sdk/plugin_config.h"
#include "engine/sdk/stand_ins.h"
#include "kit/sight/clear_sight.h"

namespace {

struct Level {
  std::filesystem::path dir;
  std::unique_ptr<engine::World> world;
  Level() {
    dir = std::filesystem::temp_directory_path() / ("rr_bench_sight_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "prefs.json") << R"({"SucceedLevelIndexKey": 40})";
    engine::player::PlayerConfig config;
    config.seed = 7;
    config.prefs_path = (dir / "prefs.json").string();
    engine::player::PrepareRun(config);
    world = std::make_unique<engine::World>();
    engine::Application::SetHeadless(true);
    content::Install(*world);
    engine::sdk::StandIns::Install(engine::sdk::PluginConfig{});
    content::Autoplay bot(0, 7);
    world->Boot(0);
    for (int f = 0; f < 60 * 8; ++f) {
      bot.Tick();
      world->Step(engine::player::HeadlessPlayer::kFrame);
    }
  }
  ~Level() {
    engine::player::FinishRun(*world, "levels");
    world.reset();
    std::filesystem::remove_all(dir);
  }
};

Level& TheLevel() {
  static Level level;
  return level;
}

void BM_ClearSightStep(benchmark::State& state) {
  TheLevel();
  auto* clear = engine::Camera::main()->node().GetComponent<morvik::kit::ClearSightBehaviour>();
  for (auto _ : state) clear->FixedUpdate();
}
BENCHMARK(BM_ClearSightStep)->Unit(benchmark::kMicrosecond);

void BM_StatsSightLine(benchmark::State& state) {
  TheLevel();
  engine::Camera* cam = engine::Camera::main();
  engine::Node* ball = engine::FindWithTag("ClearSightTarget");
  for (auto _ : state) benchmark::DoNotOptimize(engine::sight::Hidden(*cam, *ball));
}
BENCHMARK(BM_StatsSightLine)->Unit(benchmark::kMicrosecond);

void BM_StatsSample(benchmark::State& state) {
  TheLevel();
  engine::player::SightStats stats(engine::player::SightStatsConfig{[] { return true; }});
  for (auto _ : state) stats.Sample();
}
BENCHMARK(BM_StatsSample)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
