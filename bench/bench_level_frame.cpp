// Frame cost of the real level scene, headless: the game as the player runs it (content, plug-in
// stand-ins, the autoplay bot) on a 300-unit course, one frame of 1/60 s at a time. Reports the
// median, 99th percentile and longest frame, the level-build frame (the one that loads the level
// scene), and heap allocations per frame, counted by a hook on the global allocator of this binary.
// A steady-state frame is every frame that loads no scene: the level-build frame and the frame
// that tears the level down for the next one are the only frames left out.
// The first level's frames that load no scene, from boot to (not including) the frame that ends
// it, are counted again as the warm-up: there the process meets each class, table and pool first.
// Play frames are counted again on their own: the frames after the first round that begin and end in
// play (the second level's round, swings included), as a round of play has them once the first
// level has grown what lives as long as the game.
// The level-build frames' page faults (first_build_faults, build_faults) count the memory the
// process touches there for the first time: each costs about a microsecond on this machine.
// RR_FRAME_LOG=FILE writes one line per frame: index, microseconds, allocations, scene loads.
// RR_ALLOC_SITES=N prints the N call stacks that allocate most in steady-state frames (frames
// RR_ALLOC_FROM, 0 by default, to before RR_ALLOC_TO). RR_LEVELS=N plays N levels instead of two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <string>
#include <thread>
#include <filesystem>
#include <fstream>
#include <new>
#include <numeric>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "content/autoplay.h"
#include "content/game_content.h"
#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/pool.h"
#include "engine/core/world.h"
#include "engine/player/headless_player.h"
#include "engine/sdk/plugin_config.h"
#include "engine/sdk/stand_ins.h"
#include "essential/game_state.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
// Only the thread that runs the frames counts (the settings writer, the mixer and the atlas bake
// allocate on their own threads).
const std::thread::id g_frame_thread = std::this_thread::get_id();

// Call stacks of allocations, kept in storage reserved up front (the hook must not allocate).
constexpr int kSiteDepth = 20;
struct Site {
  void* pc[kSiteDepth];
  int depth;
};
constexpr std::size_t kMaxSites = 1 << 17;
Site* g_sites = nullptr;
std::size_t g_site_count = 0;
bool g_recording = false;
thread_local bool t_in_hook = false;

__attribute__((noinline)) void RecordSite() {
  if (!g_recording || t_in_hook || g_site_count >= kMaxSites) return;
  t_in_hook = true;
  Site& s = g_sites[g_site_count++];
  s.depth = backtrace(s.pc, kSiteDepth);
  t_in_hook = false;
}
}  // namespace

void* operator new(std::size_t n) {
  if (std::this_thread::get_id() == g_frame_thread) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    RecordSite();
  }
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

// "function at file:line" for a return address, through addr2line on the object that holds it.
std::string Symbolize(void* pc) {
  Dl_info info{};
  if (!dladdr(pc, &info) || !info.dli_fname) return "?";
  auto offset = reinterpret_cast<uintptr_t>(pc) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1;
  char cmd[1024];
  std::snprintf(cmd, sizeof cmd, "addr2line -f -i -C -s -e '%s' 0x%zx 2>/dev/null", info.dli_fname,
                static_cast<std::size_t>(offset));
  std::string out;
  if (FILE* p = popen(cmd, "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
      line[std::strcspn(line, "\n")] = 0;
      if (!out.empty()) out += "  ";
      out += line;
    }
    pclose(p);
  }
  return out.empty() ? "?" : out;
}

// The `top` call stacks recorded most often, with their counts, to stderr.
void PrintSites(std::size_t top, std::size_t frames) {
  std::map<std::vector<void*>, std::size_t> counts;
  for (std::size_t i = 0; i < g_site_count; ++i)
    ++counts[std::vector<void*>(g_sites[i].pc + 2, g_sites[i].pc + g_sites[i].depth)];  // drop the hook's own frames
  std::vector<std::pair<std::size_t, std::vector<void*>>> sorted;
  for (auto& [stack, n] : counts) sorted.emplace_back(n, stack);
  std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first > b.first; });
  std::fprintf(stderr, "%zu allocations in %zu steady-state frames, %zu distinct stacks%s\n", g_site_count, frames,
               sorted.size(), g_site_count >= kMaxSites ? " (storage full)" : "");
  std::map<void*, std::string> names;
  for (std::size_t i = 0; i < std::min(top, sorted.size()); ++i) {
    std::fprintf(stderr, "#%zu: %zu allocations\n", i + 1, sorted[i].first);
    for (void* pc : sorted[i].second) {
      auto [it, fresh] = names.try_emplace(pc);
      if (fresh) it->second = Symbolize(pc);
      std::fprintf(stderr, "    %s\n", it->second.c_str());
      if (it->second.find("BM_LevelFrame300Units") != std::string::npos) break;  // the rest is the harness
    }
  }
}

// Two levels from level 41 (300-unit courses) played by the bot, from boot to the second one's end
// screen. The first level's build also makes what lives as long as the game (the physics world and
// its pools, shared meshes), so it is reported on its own; the second one's is a level build as
// every later level has it.
void BM_LevelFrame300Units(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("rr_bench_level_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<double> frames;
  std::vector<uint64_t> allocations;
  std::vector<double> builds;  // level-build frames, the first level's first
  std::vector<uint64_t> build_allocations;
  std::vector<double> build_faults;  // their page faults: memory the process touches for the first time
  std::vector<uint64_t> play_allocations;  // frames after the first round that begin and end in play
  uint64_t warmup_allocations = 0;         // frames of the first level (boot to its end) that load no scene
  const char* sites_env = std::getenv("RR_ALLOC_SITES");
  const std::size_t sites = sites_env ? std::strtoul(sites_env, nullptr, 10) : 0;
  const long sites_from = std::getenv("RR_ALLOC_FROM") ? std::strtol(std::getenv("RR_ALLOC_FROM"), nullptr, 10) : 0;
  const long sites_to = std::getenv("RR_ALLOC_TO") ? std::strtol(std::getenv("RR_ALLOC_TO"), nullptr, 10) : 1L << 30;
  // Later levels' ends and builds, for RR_ALLOC_SITES.
  const int levels = std::getenv("RR_LEVELS") ? std::max(1, std::atoi(std::getenv("RR_LEVELS"))) : 2;
  FILE* frame_log = std::getenv("RR_FRAME_LOG") ? std::fopen(std::getenv("RR_FRAME_LOG"), "w") : nullptr;
  if (sites > 0 && !g_sites) {
    g_sites = static_cast<Site*>(std::calloc(kMaxSites, sizeof(Site)));
    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder now, not inside a measured frame
  }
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
    GameState game_state = GameState::None;
    engine::Connection counting = morvik::essential::GameStateObservable::Singleton().GameStateUpdated.Connect(
        &ended, [&ended, &game_state](GameState s) {
          game_state = s;
          if (s == GameState::Accomplished || s == GameState::Over) ++ended;
        });
    play_allocations.reserve(60 * 600 * static_cast<std::size_t>(levels));
    content::Autoplay bot(0, 7);
    world.Boot(0);
    for (int f = 0; f < 60 * 600 * levels && ended < levels; ++f) {
      bot.Tick();
      const int loads = world.sceneLoads();
      const bool playing = ended >= 1 && game_state == GameState::Playing;
      const bool first_level = ended == 0;
      const std::size_t site0 = g_site_count;
      uint64_t a0 = g_allocations.load(std::memory_order_relaxed);
      g_recording = g_sites != nullptr && f >= sites_from && f < sites_to;
      rusage usage0{};
      getrusage(RUSAGE_THREAD, &usage0);
      auto t0 = std::chrono::steady_clock::now();
      world.Step(engine::player::HeadlessPlayer::kFrame);
      engine::Audio::Pump(1.0 / 60.0);
      auto t1 = std::chrono::steady_clock::now();
      g_recording = false;
      rusage usage1{};
      getrusage(RUSAGE_THREAD, &usage1);
      const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
      const uint64_t n = g_allocations.load(std::memory_order_relaxed) - a0;
      if (frame_log) std::fprintf(frame_log, "%d %.1f %llu %d\n", f, us, static_cast<unsigned long long>(n), world.sceneLoads());
      if (world.sceneLoads() != loads) {
        g_site_count = site0;  // a level build allocates by design
        builds.push_back(us);
        build_faults.push_back(static_cast<double>(usage1.ru_minflt - usage0.ru_minflt));
        build_allocations.push_back(n);
      } else {
        frames.push_back(us);
        allocations.push_back(n);
        if (playing && game_state == GameState::Playing) play_allocations.push_back(n);
        if (first_level && ended == 0) warmup_allocations += n;
      }
    }
    engine::player::FinishRun(world, "levels");
  }
  fs::remove_all(dir);
  if (frame_log) std::fclose(frame_log);
  std::vector<double> allocs(allocations.begin(), allocations.end());
  uint64_t zero = static_cast<uint64_t>(std::count(allocations.begin(), allocations.end(), 0u));
  if (sites > 0) PrintSites(sites, frames.size());
  // Steady-state frames only; the level-build frame (the level scene's load) on its own.
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["first_build_us"] = builds.empty() ? 0 : builds.front();
  state.counters["build_us"] = builds.size() < 2 ? 0 : *std::max_element(builds.begin() + 1, builds.end());
  state.counters["first_build_faults"] = build_faults.empty() ? 0 : build_faults.front();
  state.counters["build_faults"] = build_faults.size() < 2 ? 0 : *std::max_element(build_faults.begin() + 1, build_faults.end());
  state.counters["build_allocs"] =
      build_allocations.size() < 2 ? 0 : static_cast<double>(*std::max_element(build_allocations.begin() + 1, build_allocations.end()));
  state.counters["allocs_total"] = static_cast<double>(std::accumulate(allocations.begin(), allocations.end(), uint64_t{0}));
  state.counters["p50_us"] = Percentile(frames, 0.5);
  state.counters["p99_us"] = Percentile(frames, 0.99);
  state.counters["max_us"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
  state.counters["allocs_p50"] = Percentile(allocs, 0.5);
  state.counters["allocs_mean"] =
      allocs.empty() ? 0 : std::accumulate(allocs.begin(), allocs.end(), 0.0) / static_cast<double>(allocs.size());
  state.counters["alloc_free_frames"] = frames.empty() ? 0 : static_cast<double>(zero) / frames.size();
  const auto play_zero = static_cast<double>(std::count(play_allocations.begin(), play_allocations.end(), 0u));
  state.counters["warmup_allocs_total"] = static_cast<double>(warmup_allocations);
  state.counters["play_frames"] = static_cast<double>(play_allocations.size());
  state.counters["play_allocs_total"] =
      static_cast<double>(std::accumulate(play_allocations.begin(), play_allocations.end(), uint64_t{0}));
  state.counters["play_alloc_free_frames"] = play_allocations.empty() ? 0 : play_zero / play_allocations.size();
  // How much of the pool's reserved region the run cut (what it holds as chunks and large blocks).
  state.counters["pool_region_kb"] = static_cast<double>(engine::pool::RegionUsed()) / 1024;
}
BENCHMARK(BM_LevelFrame300Units)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
