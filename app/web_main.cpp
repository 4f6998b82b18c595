// rallyroad in the browser: reads the page's URL parameters as the command line's flags
// (?autoplay ?autoplay-miss=P ?levels=N ?mode=rally|drop ?seconds=S ?seed=N ?screen=WxH ?msaa=N,
// and ?trace for the trace on the console), sets up the game's content and hands the frames to
// the browser.
#include <emscripten.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/player_setup.h"
#include "content/autoplay.h"
#include "content/game_content.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/player/web_player.h"
#include "engine/player/web_storage.h"
#include "engine/sdk/plugin_config.h"
#include "engine/sdk/stand_ins.h"
#include "essential/game_state.h"

namespace {

EM_JS(char*, rr_query_string, (), {
  var s = location.search || "", n = lengthBytesUTF8(s) + 1, out = _malloc(n);
  stringToUTF8(s, out, n);
  return out;
});
EM_JS(void, rr_show_error, (const char* text), {
  var t = UTF8ToString(text);
  console.error(t);
  if (typeof rallyRoadFailed === "function") rallyRoadFailed(t);
});

std::string Decode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// "?levels=3&autoplay" as {"--levels", "3", "--autoplay"}. Parameters that name no flag of the
// web build (links often carry others) are left out with a warning; values are checked by the
// command line's own parser.
std::vector<std::string> QueryArgs(const std::string& query) {
  static const std::set<std::string> kWithValue = {"autoplay-miss", "levels", "mode", "seconds", "seed", "screen", "msaa"};
  std::vector<std::string> args;
  std::size_t start = query.empty() || query[0] != '?' ? 0 : 1;
  while (start < query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string part = query.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::size_t eq = part.find('=');
    std::string name = Decode(part.substr(0, eq));
    std::string value = eq == std::string::npos ? "" : Decode(part.substr(eq + 1));
    if (name == "autoplay") {
      args.push_back("--autoplay");
    } else if (name == "trace") {
      args.insert(args.end(), {"--trace", "/dev/stdout"});  // one console line per event
    } else if (kWithValue.count(name)) {
      args.insert(args.end(), {"--" + name, value});
    } else {
      engine::Log::Warning("URL parameter '" + name + "' is not one of the game's; it is ignored.");
    }
  }
  return args;
}

// Everything the browser calls back into lives as long as the page.
struct Game {
  engine::player::PlayerConfig config;
  engine::player::WebPlayer player;
  engine::World world;
  std::unique_ptr<content::Autoplay> bot;
  int levels_ended = 0;
  engine::Connection counting_levels;
};

}  // namespace

int main() {
  char* query = rr_query_string();
  std::vector<std::string> args = QueryArgs(query);
  std::free(query);
  auto parsed = app::ParseOptions(args);
  if (!parsed.error.empty()) {
    rr_show_error(("rallyroad: " + parsed.error).c_str());
    return 2;
  }
  const app::Options& o = parsed.options;

  static Game game;
  engine::player::PlayerConfig& config = game.config;
  FillPlayerConfig(o, config);
  config.headless = false;
  engine::player::WebStorage::Load(config.app_name);
  config.prefs_path = std::string(engine::player::WebStorage::kFolder) + "/prefs.json";

  engine::player::WebConfig web;
  web.msaa = o.msaa;
  web.fixed_step = !o.trace.empty();
  std::string why;
  if (!game.player.Open(web, &why)) {
    rr_show_error(("rallyroad: cannot start: " + why + ".").c_str());
    return 2;
  }

  engine::Log::SetEchoLevel(engine::LogLevel::Warning, true);  // on the console
  engine::Application::SetHeadless(false);
  content::Install(game.world);
  engine::sdk::StandIns::Install(engine::sdk::PluginConfig{});
  if (o.levels > 0) {
    using morvik::essential::GameState;
    int levels = o.levels;
    game.counting_levels = morvik::essential::GameStateObservable::Singleton().GameStateUpdated.Connect(
        &game.levels_ended, [](GameState s) {
          if (s == GameState::Accomplished || s == GameState::Over) ++game.levels_ended;
        });
    config.should_stop = [levels] { return game.levels_ended >= levels; };
  }
  game.bot = std::make_unique<content::Autoplay>(o.autoplay_miss, o.seed);
  if (o.autoplay) config.each_frame = [] { game.bot->Tick(); };
  if (std::string why = engine::player::PrepareRun(config); !why.empty()) {
    rr_show_error(("rallyroad: " + why + ".").c_str());
    return 2;
  }
  game.player.Start(game.world, config);
  return 0;
}
