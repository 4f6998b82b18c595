#include "app/options.h"

#include <cmath>
#include <functional>
#include <map>

#include "engine/player/script.h"

namespace app {
namespace {
bool ToDouble(const std::string& s, double& out) { return engine::player::ParseFiniteNumber(s, out); }
bool ToUInt(const std::string& s, uint64_t& out) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
  try {
    out = std::stoull(s);
    return true;
  } catch (...) {
    return false;
  }
}
bool ToScreen(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  uint64_t a, b;
  if (x == std::string::npos || !ToUInt(s.substr(0, x), a) || !ToUInt(s.substr(x + 1), b)) return false;
  if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

struct Flag {
  bool takes_value;
  std::function<std::string(Options&, const std::string&)> apply;  // returns an error or ""
};

const std::map<std::string, Flag>& Flags() {
  static const std::map<std::string, Flag> flags = {
      {"--headless", {false, [](Options& o, const std::string&) { o.headless = true; return std::string(); }}},
      {"--help", {false, [](Options& o, const std::string&) { o.help = true; return std::string(); }}},
      {"--version", {false, [](Options& o, const std::string&) { o.version = true; return std::string(); }}},
      {"--seconds", {true, [](Options& o, const std::string& v) {
                       return ToDouble(v, o.seconds) && o.seconds >= 0 ? std::string()
                                                                       : "--seconds needs a number of seconds >= 0";
                     }}},
      {"--seed", {true, [](Options& o, const std::string& v) {
                    return ToUInt(v, o.seed) ? std::string() : "--seed needs a non-negative integer";
                  }}},
      {"--prefs", {true, [](Options& o, const std::string& v) { o.prefs = v; return std::string(); }}},
      {"--screen", {true, [](Options& o, const std::string& v) {
                      return ToScreen(v, o.screen_width, o.screen_height)
                                 ? std::string()
                                 : "--screen needs WIDTHxHEIGHT in pixels, for example 1080x1920";
                    }}},
      {"--trace", {true, [](Options& o, const std::string& v) { o.trace = v; return std::string(); }}},
      {"--taps", {true, [](Options& o, const std::string& v) { o.taps = v; return std::string(); }}},
      {"--screenshot", {true, [](Options& o, const std::string& v) { o.screenshot = v; return std::string(); }}},
      {"--autoplay", {false, [](Options& o, const std::string&) { o.autoplay = true; return std::string(); }}},
      {"--autoplay-miss", {true, [](Options& o, const std::string& v) {
                             return ToDouble(v, o.autoplay_miss) && o.autoplay_miss >= 0 && o.autoplay_miss <= 1
                                        ? std::string()
                                        : "--autoplay-miss needs a probability from 0 to 1";
                           }}},
      {"--levels", {true, [](Options& o, const std::string& v) {
                      uint64_t n;
                      if (!ToUInt(v, n) || n < 1 || n > 1000000) return std::string("--levels needs a count >= 1");
                      o.levels = static_cast<int>(n);
                      return std::string();
                    }}},
      {"--msaa", {true, [](Options& o, const std::string& v) {
                    uint64_t n;
                    if (!ToUInt(v, n) || n > 16) return std::string("--msaa needs a sample count from 0 to 16");
                    o.msaa = static_cast<int>(n);
                    return std::string();
                  }}},
      {"--plugin-config", {true, [](Options& o, const std::string& v) { o.plugin_config = v; return std::string(); }}},
  };
  return flags;
}
}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inline_value = false;
    if (auto eq = name.find('='); eq != std::string::npos && name.rfind("--", 0) == 0) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inline_value = true;
    }
    auto it = Flags().find(name);
    if (it == Flags().end()) {
      r.error = "unknown option '" + args[i] + "'";
      return r;
    }
    if (it->second.takes_value && !inline_value) {
      if (i + 1 >= args.size()) {
        r.error = name + " needs a value";
        return r;
      }
      value = args[++i];
    } else if (!it->second.takes_value && inline_value) {
      r.error = name + " takes no value";
      return r;
    }
    if (auto err = it->second.apply(r.options, value); !err.empty()) {
      r.error = err + " (got '" + value + "')";
      return r;
    }
  }
  return r;
}

std::string Usage() {
  return R"(usage: rallyroad [options]

Plays Rally Road. Without --headless the game opens a window.

  --headless          run without a window: fixed 1/60 s frames, scripted input, a trace
  --seconds S         stop after S seconds of unscaled time (headless)
  --seed N            seed of the game's random generator (default 1)
  --prefs FILE        the settings file (default $XDG_DATA_HOME/rallyroad/prefs.json)
  --screen WxH        screen size in pixels (default 1080x1920)
  --trace FILE        write the trace, one JSON object per line
  --taps FILE         scripted input: '<seconds> down|up [x y]', '<seconds> move x y',
                      '<seconds> restart', '<seconds> back'
  --screenshot FILE   windowed: save a PNG of the last frame when the run ends
  --msaa N            windowed: N samples per pixel of anti-aliasing, 0 for none (default:
                      4 on a graphics card, none under a software renderer)
  --autoplay          a bot plays: taps to start, swings each racket on time, restarts
  --autoplay-miss P   the bot misses a swing with probability P (seeded by --seed)
  --levels N          stop after N levels have ended (with --seconds: whichever first)
  --plugin-config FILE  scripted answers of the ad, privacy and game-center stand-ins (JSON)
  --help              show this text
  --version           show the version
)";
}

}  // namespace app
