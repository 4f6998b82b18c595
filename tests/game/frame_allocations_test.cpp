// Heap allocations of whole frames of the real game, counted by a hook on the global allocator of
// this test binary: a frame in which nothing is made or changed must allocate nothing (per-frame
// copies of hook lists, layout lists, settings keys and text measuring did).
// bench/bench_level_frame (RR_ALLOC_SITES=N) prints the call stacks when one fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <thread>

#include "content/game_content.h"
#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/player/headless_player.h"
#include "engine/sdk/plugin_config.h"
#include "engine/sdk/stand_ins.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
// Only the thread that runs the frames counts: the settings writer, the mixer and the atlas bake
// allocate on their own threads, at times the frame does not decide.
const std::thread::id g_frame_thread = std::this_thread::get_id();
}  // namespace

void* operator new(std::size_t n) {
  if (std::this_thread::get_id() == g_frame_thread) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;

TEST(FrameAllocations, TheStartScreenWaitingForATapAllocatesNothingPerFrame) {
  const fs::path dir = fs::temp_directory_path() / ("rr_frame_allocs_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  { std::ofstream(dir / "prefs.json") << "{}"; }
  engine::player::PlayerConfig config;
  config.seed = 7;
  config.prefs_path = (dir / "prefs.json").string();
  ASSERT_EQ(engine::player::PrepareRun(config), "");
  {
    engine::World world;
    engine::Application::SetHeadless(true);
    content::Install(world);
    engine::sdk::StandIns::Install(engine::sdk::PluginConfig{});
    world.Boot(0);
    // Six seconds settle the screen: first-frame calls, tweens in, and the ad stand-ins' answers
    // to the loads asked at start (outside events, which make their callbacks' arguments).
    for (int f = 0; f < 6 * 60; ++f) {
      world.Step(engine::player::HeadlessPlayer::kFrame);
      engine::Audio::Pump(1.0 / 60.0);
    }
    const uint64_t before = g_allocations.load();
    for (int f = 0; f < 240; ++f) {
      world.Step(engine::player::HeadlessPlayer::kFrame);
      engine::Audio::Pump(1.0 / 60.0);
    }
    EXPECT_EQ(g_allocations.load() - before, 0u) << "allocations in 4 s of the waiting start screen";
    engine::player::FinishRun(world, "frames");
  }
  fs::remove_all(dir);
}

}  // namespace
