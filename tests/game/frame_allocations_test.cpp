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
#include <string>
#include <thread>
#include <vector>

#include "content/autoplay.h"
#include "content/game_content.h"
#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/player/headless_player.h"
#include "engine/sdk/plugin_config.h"
#include "engine/sdk/stand_ins.h"
#include "essential/game_state.h"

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

// A stretch of real play: the level scene on a 300-unit course (level 42, as the level-frame bench
// plays it), the plug-in stand-ins and the autoplay bot, in the run's second level. The first level
// is left out because it is where process-wide storage reaches its size (pools, node names, lists
// kept between frames). Frame numbers are the bench's, so RR_ALLOC_FROM/RR_ALLOC_TO there show the
// call stacks of a frame named here.
// The frames that change the game's state (the round's start and its end, with the end's
// settings save, analytics and ad calls) are not play and are left out.
TEST(FrameAllocations, ARoundOfPlayAllocatesNothingPerFrame) {
  const fs::path dir = fs::temp_directory_path() / ("rr_play_allocs_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  { std::ofstream(dir / "prefs.json") << R"({"SucceedLevelIndexKey": 40})"; }
  engine::player::PlayerConfig config;
  config.seed = 7;
  config.prefs_path = (dir / "prefs.json").string();
  ASSERT_EQ(engine::player::PrepareRun(config), "");
  constexpr int kMaxFrames = 60 * 600;
  struct Frame {
    uint32_t allocations = 0;
    bool playing = false;  // the frame starts and ends in play, in the second level
    bool tap = false;      // the finger went down or up in it (a swing)
  };
  std::vector<Frame> frames(kMaxFrames);  // made before counting: the test's own record must not count
  int wins = 0;
  {
    engine::World world;
    engine::Application::SetHeadless(true);
    content::Install(world);
    engine::sdk::StandIns::Install(engine::sdk::PluginConfig{});
    using morvik::essential::GameState;
    int ended = 0;
    GameState state = GameState::None;
    engine::Connection watching = morvik::essential::GameStateObservable::Singleton().GameStateUpdated.Connect(
        &ended, [&](GameState s) {
          state = s;
          if (s == GameState::Accomplished || s == GameState::Over) ++ended;
          if (s == GameState::Accomplished) ++wins;
        });
    content::Autoplay bot(0, 7);
    world.Boot(0);
    for (int f = 0; f < kMaxFrames && ended < 2; ++f) {
      bot.Tick();
      const bool measured = ended == 1 && state == GameState::Playing;
      const bool down = engine::input::InputSystem::PointerPressed();
      const uint64_t before = g_allocations.load();
      world.Step(engine::player::HeadlessPlayer::kFrame);
      engine::Audio::Pump(1.0 / 60.0);
      frames[f].allocations = static_cast<uint32_t>(g_allocations.load() - before);
      frames[f].playing = measured && state == GameState::Playing;
      frames[f].tap = engine::input::InputSystem::PointerPressed() != down;
    }
    engine::player::FinishRun(world, "levels");
  }
  fs::remove_all(dir);
  EXPECT_EQ(wins, 2) << "the bot wins both levels";

  int first = -1, last = -1;
  for (int f = 0; f < kMaxFrames; ++f)
    if (frames[f].playing) {
      if (first < 0) first = f;
      last = f;
    }
  ASSERT_GE(first, 0) << "the second level was never in play";
  const int from = first, to = last;
  int measured = 0, taps = 0;
  std::string listed;
  int allocating = 0;
  for (int f = from; f <= to; ++f) {
    if (!frames[f].playing) continue;
    ++measured;
    taps += frames[f].tap;
    if (frames[f].allocations == 0) continue;
    if (++allocating <= 12)
      listed += "\n  frame " + std::to_string(f) + ": " + std::to_string(frames[f].allocations) + " allocation(s)";
  }
  // The stretch is real play: a long flight of many swings.
  EXPECT_GT(measured, 2500) << "frames of play measured, " << from << " to " << to;
  EXPECT_GE(taps, 20) << "frames with a tap among them";
  EXPECT_EQ(allocating, 0) << allocating << " of " << measured << " frames of play (" << from << " to " << to
                           << ") allocate:" << listed;
}

}  // namespace
