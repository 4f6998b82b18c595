// Heap allocations of whole frames of the real game, counted by a hook on the global allocator of
// this test binary: a frame in which nothing is made or changed must allocate nothing (per-frame
// copies of hook lists, layout lists, settings keys and text measuring did).
// bench/bench_level_frame (RR_ALLOC_SITES=N) prints the call stacks when one fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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
#include "engine/render/font.h"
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

// The first label measured loads the default font: its file, glyph table and atlas go into storage
// made with the program, and measuring and laying out labels use lists with room of their own. In
// the game this is the frame of the first score popup. (Each test runs in a process of its own, so
// the font is not loaded yet here.)
TEST(FrameAllocations, TheDefaultFontLoadsAndLaysOutLabelsWithoutTheHeap) {
  engine::Font::Layout kept;
  kept.quads.reserve(64);  // a caller that lays out often keeps its layout
  const std::string popup = "<color=#ffd000>+12</color>\n<size=2>x9</size>", best = "Best <b>128</b>";
  const uint64_t before = g_allocations.load();
  const engine::Font* font = engine::Font::Default();
  if (!font) GTEST_SKIP() << "no font installed (fonts-dejavu-core)";
  const engine::Vector2 size = font->Measure(popup, 40);
  font->LayOutInto(kept, best, 40, engine::Font::Align::Center, {1, 1, 1, 1});
  EXPECT_EQ(g_allocations.load() - before, 0u) << "allocations in the font's load, a measure and a layout";
  EXPECT_GT(size.x, 0);
  EXPECT_GT(size.y, font->LineHeight(40)) << "two lines measured";
  EXPECT_EQ(kept.quads.size(), 7u) << "one quad a visible glyph";
  EXPECT_EQ(font->atlas().size(), static_cast<std::size_t>(font->atlasWidth()) * font->atlasHeight());
}

// Levels of the real game from level 41 (300-unit courses, as the level-frame bench plays them),
// with the plug-in stand-ins and the autoplay bot: what each frame allocated and where the game
// was. Frame numbers are the bench's (RR_LEVELS=N there), so RR_ALLOC_FROM/RR_ALLOC_TO show the call
// stacks of a frame named here.
struct Frame {
  uint32_t allocations = 0;
  int ended = 0;         // levels ended before the frame
  bool playing = false;  // the frame starts and ends in play
  bool tap = false;      // the finger went down or up in it (a swing)
  bool load = false;     // it loaded a scene (a level build, which may allocate)
};
struct Played {
  std::vector<Frame> frames;
  int wins = 0;
};

Played PlayLevels(int levels) {
  const fs::path dir = fs::temp_directory_path() / ("rr_play_allocs_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  { std::ofstream(dir / "prefs.json") << R"({"SucceedLevelIndexKey": 40})"; }
  engine::player::PlayerConfig config;
  config.seed = 7;
  config.prefs_path = (dir / "prefs.json").string();
  EXPECT_EQ(engine::player::PrepareRun(config), "");
  const int max_frames = 60 * 600 * levels;
  Played run;
  run.frames.resize(static_cast<std::size_t>(max_frames));  // made before counting: the test's own record must not count
  int frame_count = 0;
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
          if (s == GameState::Accomplished) ++run.wins;
        });
    content::Autoplay bot(0, 7);
    world.Boot(0);
    for (int f = 0; f < max_frames && ended < levels; ++f) {
      bot.Tick();
      Frame& frame = run.frames[static_cast<std::size_t>(f)];
      frame.ended = ended;
      const bool was_playing = state == GameState::Playing;
      const bool down = engine::input::InputSystem::PointerPressed();
      const int loads = world.sceneLoads();
      const uint64_t before = g_allocations.load();
      world.Step(engine::player::HeadlessPlayer::kFrame);
      engine::Audio::Pump(1.0 / 60.0);
      frame.allocations = static_cast<uint32_t>(g_allocations.load() - before);
      frame.playing = was_playing && state == GameState::Playing;
      frame.tap = engine::input::InputSystem::PointerPressed() != down;
      frame.load = world.sceneLoads() != loads;
      frame_count = f + 1;
    }
    engine::player::FinishRun(world, "levels");
  }
  fs::remove_all(dir);
  run.frames.resize(static_cast<std::size_t>(frame_count));
  return run;
}

// The frames of [from, to] that `counts` and that allocate: how many, and the first few listed.
template <class Counts>
int AllocatingFrames(const Played& run, int from, int to, Counts counts, std::string& listed) {
  int allocating = 0;
  for (int f = from; f <= to; ++f) {
    const Frame& frame = run.frames[static_cast<std::size_t>(f)];
    if (!counts(frame) || frame.allocations == 0) continue;
    if (++allocating <= 12)
      listed += "\n  frame " + std::to_string(f) + ": " + std::to_string(frame.allocations) + " allocation(s)";
  }
  return allocating;
}

// A stretch of real play, in the run's second level. The first level is left out because it is
// where process-wide storage reaches its size (pools, node names, lists kept between frames).
// The frames that change the game's state (the round's start and its end) are the next test's.
TEST(FrameAllocations, ARoundOfPlayAllocatesNothingPerFrame) {
  const Played run = PlayLevels(2);
  EXPECT_EQ(run.wins, 2) << "the bot wins both levels";
  int first = -1, last = -1;
  for (int f = 0; f < static_cast<int>(run.frames.size()); ++f)
    if (run.frames[static_cast<std::size_t>(f)].ended == 1 && run.frames[static_cast<std::size_t>(f)].playing) {
      if (first < 0) first = f;
      last = f;
    }
  ASSERT_GE(first, 0) << "the second level was never in play";
  auto in_play = [](const Frame& frame) { return frame.ended == 1 && frame.playing; };
  int measured = 0, taps = 0;
  for (int f = first; f <= last; ++f) {
    const Frame& frame = run.frames[static_cast<std::size_t>(f)];
    measured += in_play(frame);
    taps += in_play(frame) && frame.tap;
  }
  std::string listed;
  const int allocating = AllocatingFrames(run, first, last, in_play, listed);
  // The stretch is real play: a long flight of many swings.
  EXPECT_GT(measured, 2500) << "frames of play measured, " << first << " to " << last;
  EXPECT_GE(taps, 20) << "frames with a tap among them";
  EXPECT_EQ(allocating, 0) << allocating << " of " << measured << " frames of play (" << first << " to " << last
                           << ") allocate:" << listed;
}

// The first level from the frame after its build to its end: its road bent and given colliders,
// the first rays onto the new road meshes, the first contacts, swings, particles and tweens, the
// whole round, and the level's end with the run's first settings save. Storage made once (pools,
// kept lists, ray grids, the settings writer) is made with the program, the World or the level's
// build, never in these frames.
TEST(FrameAllocations, TheFirstLevelAfterItsBuildAllocatesNothingPerFrame) {
  const Played run = PlayLevels(1);
  EXPECT_EQ(run.wins, 1) << "the bot wins the level";
  const int frames = static_cast<int>(run.frames.size());
  int first_play = -1, last_play = -1;
  for (int f = 0; f < frames; ++f)
    if (run.frames[static_cast<std::size_t>(f)].ended == 0 && run.frames[static_cast<std::size_t>(f)].playing) {
      if (first_play < 0) first_play = f;
      last_play = f;
    }
  ASSERT_GE(first_play, 0) << "the first level was never in play";
  int build = -1;  // the level's build: the last scene load before its play
  for (int f = 0; f < first_play; ++f)
    if (run.frames[static_cast<std::size_t>(f)].load) build = f;
  ASSERT_GE(build, 0) << "no scene load before the first level's play";
  EXPECT_GT(last_play - build, 2500) << "frames from the build to the level's last play, " << build << " to " << last_play;
  std::string listed;
  const int end = frames - 1;  // the frame the level ended in
  const int allocating = AllocatingFrames(run, build + 1, end, [](const Frame& frame) { return !frame.load; }, listed);
  EXPECT_EQ(allocating, 0) << allocating << " frames from " << build + 1 << " to " << end << " allocate:" << listed;
}

// From the second level's last frame of play to ten seconds into the third level's play: the
// level's end (the settings save, the analytics and ad calls, the end screen), the teardown and
// the next level's start (its components starting, its road bent and given colliders, the start
// screen) and its first swings. Only the frame that loads the level scene may allocate. The
// first two levels are where storage kept from level to level reaches its size.
TEST(FrameAllocations, ALevelEndAndTheNextLevelsStartAllocateNothingPerFrame) {
  const Played run = PlayLevels(3);
  EXPECT_EQ(run.wins, 3) << "the bot wins every level";
  const int frames = static_cast<int>(run.frames.size());
  int from = -1, third_play = -1;
  for (int f = 0; f < frames; ++f) {
    const Frame& frame = run.frames[static_cast<std::size_t>(f)];
    if (frame.ended == 1 && frame.playing) from = f;
    if (frame.ended == 2 && frame.playing && third_play < 0) third_play = f;
  }
  ASSERT_GE(from, 0) << "the second level was never in play";
  ASSERT_GE(third_play, 0) << "the third level was never in play";
  const int to = std::min(third_play + 600, frames - 1);
  int loads = 0;
  for (int f = from; f <= to; ++f) loads += run.frames[static_cast<std::size_t>(f)].load;
  EXPECT_EQ(loads, 1) << "scene loads between the second level's end and the third level's play";
  EXPECT_GT(third_play - from, 60) << "frames between the two levels' play, " << from << " to " << third_play;
  std::string listed;
  const int allocating = AllocatingFrames(run, from, to, [](const Frame& frame) { return !frame.load; }, listed);
  EXPECT_EQ(allocating, 0) << allocating << " frames from " << from << " to " << to << " allocate:" << listed;
}

// From the boot frame to ten frames into the first level: the ad hub, networks, placements and
// plug-in bridges made in the first frames, the placements' first requests, and the level's
// components starting and laying the course. Only the frames that load a scene may allocate.
TEST(FrameAllocations, TheFirstFramesAfterBootAllocateNothingButTheLevelBuild) {
  const Played run = PlayLevels(1);
  int build = -1;
  for (int f = 0; f < static_cast<int>(run.frames.size()) && build < 0; ++f)
    if (run.frames[static_cast<std::size_t>(f)].load) build = f;
  ASSERT_GT(build, 1) << "the level is built after the first frames";
  const int to = build + 9;
  ASSERT_LT(to, static_cast<int>(run.frames.size()));
  std::string listed;
  const int allocating = AllocatingFrames(run, 0, to, [](const Frame& frame) { return !frame.load; }, listed);
  EXPECT_EQ(allocating, 0) << allocating << " frames from 0 to " << to << " allocate:" << listed;
}

}  // namespace
