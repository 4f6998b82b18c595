// rallyroad: reads the command line, sets up the game's content and runs the chosen player.
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/player_setup.h"
#include "content/autoplay.h"
#include "content/game_content.h"
#include "engine/core/application.h"
#include "engine/core/checked_read.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/player/headless_player.h"
#include "essential/game_mode.h"
#include "essential/game_state.h"
#include "engine/player/startup_stamp.h"
#include "engine/player/windowed_player.h"
#include "engine/sdk/plugin_config.h"
#include "engine/sdk/stand_ins.h"

int main(int argc, char** argv) {
  engine::player::StampStartup("main");
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = app::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "rallyroad: %s\nTry 'rallyroad --help'.\n", parsed.error.c_str());
    return 2;
  }
  const app::Options& o = parsed.options;
  if (o.help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("rallyroad %s\n", engine::Application::version().c_str());
    return 0;
  }

  // Warnings (a corrupt save moved aside, a missing font) and errors reach the user on stderr too.
  engine::Log::SetEchoLevel(engine::LogLevel::Warning, true);
  engine::sdk::PluginConfig plugins;
  if (auto why = engine::sdk::PluginConfig::LoadFile(o.plugin_config, plugins); !why.empty()) {
    std::fprintf(stderr, "rallyroad: %s\n", why.c_str());
    return 2;
  }

  engine::player::PlayerConfig config;
  FillPlayerConfig(o, config);
  // Play is what the player watches: the Playing state while game time runs (a paused game is
  // covered by a full-screen ad or the pause screen).
  config.playing = [] {
    return morvik::essential::GameStateInfo::Singleton().State() == morvik::essential::GameState::Playing &&
           engine::Time::timeScale() > 0;
  };
  // The window's first picture is the start screen: the level is built and waits for a tap.
  config.ready_to_show = [] {
    using morvik::essential::GameState;
    const GameState s = morvik::essential::GameStateInfo::Singleton().State();
    return s >= GameState::Ready && s != GameState::Exit;
  };
  if (!o.taps.empty()) {
    try {
      config.script = engine::player::LoadScript(o.taps, {o.screen_width, o.screen_height});
    } catch (const engine::player::ScriptError& e) {
      std::fprintf(stderr, "rallyroad: %s\n", e.what());
      return 2;
    }
  }
  // Every file the run writes is checked before anything starts (headless runs take no screenshot).
  if (!o.headless && !o.screenshot.empty())
    if (auto why = engine::checked::CheckWritable(o.screenshot); !why.empty()) {
      std::fprintf(stderr, "rallyroad: cannot write the screenshot '%s': %s\n", o.screenshot.c_str(), why.c_str());
      return 2;
    }
  if (auto why = engine::player::PrepareRun(config); !why.empty()) {
    std::fprintf(stderr, "rallyroad: %s\n", why.c_str());
    return 2;
  }
  // The window opens before the game starts, so a machine without a display stops here.
  engine::player::WindowedPlayer window;
  if (!o.headless) {
    engine::player::WindowConfig wc;
    wc.screenshot = o.screenshot;
    wc.title = "Rally Road";
    wc.msaa = o.msaa;
    std::string why;
    if (!window.Open(config, wc, &why)) {
      std::fprintf(stderr,
                   "rallyroad: cannot open a window: %s.\n"
                   "Play headless instead, for example:\n"
                   "  rallyroad --headless --seconds 20 --trace trace.jsonl\n",
                   why.c_str());
      return 2;
    }
  }

  engine::World world;
  engine::Application::SetHeadless(o.headless);
  content::Install(world);
  engine::sdk::StandIns::Install(plugins);
  // A level has ended once its end screen state is announced.
  int levels_ended = 0;
  engine::Connection counting_levels;
  if (o.levels > 0) {
    using morvik::essential::GameState;
    counting_levels = morvik::essential::GameStateObservable::Singleton().GameStateUpdated.Connect(
        &levels_ended, [&levels_ended](GameState s) {
          if (s == GameState::Accomplished || s == GameState::Over) ++levels_ended;
        });
    config.should_stop = [&levels_ended, &o] { return levels_ended >= o.levels; };
  }
  content::Autoplay bot(o.autoplay_miss, o.seed);
  if (o.autoplay) config.each_frame = [&bot] { bot.Tick(); };
  if (auto mode = morvik::essential::GameModes::ParseName(o.mode)) morvik::essential::GameModes::Set(*mode);
  if (!o.headless) return window.Run(world, config);
  engine::player::HeadlessPlayer player;
  return player.Run(world, config);
}
