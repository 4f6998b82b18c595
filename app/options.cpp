/*
 * Turns the argument list into an Options value through a table that maps each flag's spelling to
 * whether it takes a value and to a function that checks and stores that value. ParseOptions walks
 * the arguments from left to right, finds the flag's entry, obtains the value and runs the
 * function, and the first failure ends the parse with a message in error. Flags write into one
 * shared Options, so when a flag is repeated the later value wins. The help text is separate from
 * the table, so a flag added to one must be added by hand to the other.
 */
#include "app/options.h"

#include <cfloat>
#include <cstdint>
#include <functional>
#include <map>

#include "engine/core/checked_read.h"

namespace app {
namespace {
using engine::checked::ParseDecimal;
using engine::checked::ParseInteger;
using engine::checked::ParseUnsigned;

// Splits at the first 'x', so "1080x1920" gives 1080 and 1920, each held to 16..16384. The test
// for a missing 'x' comes first because npos + 1 wraps to 0 and the second parse would then read
// the whole string. w and h are written only once both halves have parsed, so a bad size leaves
// the caller's values as they were.
bool ToScreen(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  int64_t a, b;
  if (x == std::string::npos || !ParseInteger(std::string_view(s).substr(0, x), 16, 16384, a) ||
      !ParseInteger(std::string_view(s).substr(x + 1), 16, 16384, b))
    return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// A flag that names a file: the name must not be empty (an empty --prefs would silently mean
// the default file).
std::function<std::string(Options&, const std::string&)> FileFlag(const char* name, std::string Options::*field) {
  // The lambda outlives this call and keeps only the pointer, so name must stay valid as long as
  // the flag table; the string literals passed below do.
  return [name, field](Options& o, const std::string& v) {
    if (v.empty()) return std::string(name) + " needs a file name";
    o.*field = v;
    return std::string();
  };
}

struct Flag {
  // Decides whether the parser may consume the next argument; for a flag without a value, apply
  // receives an empty string and ignores it.
  bool takes_value;
  std::function<std::string(Options&, const std::string&)> apply;  // returns an error or ""
};

const std::map<std::string, Flag>& Flags() {
  // Built on the first call and shared afterwards, so an iterator from one Flags() call can be
  // compared with end() from another.
  static const std::map<std::string, Flag> flags = {
      {"--headless", {false, [](Options& o, const std::string&) { o.headless = true; return std::string(); }}},
      {"--help", {false, [](Options& o, const std::string&) { o.help = true; return std::string(); }}},
      {"-h", {false, [](Options& o, const std::string&) { o.help = true; return std::string(); }}},
      {"--version", {false, [](Options& o, const std::string&) { o.version = true; return std::string(); }}},
      {"--seconds", {true, [](Options& o, const std::string& v) {
                       // Negative input is refused, which keeps the default of -1 distinct from
                       // anything the user can type; 0 is accepted.
                       return ParseDecimal(v, 0, DBL_MAX, o.seconds)
                                  ? std::string()
                                  : "--seconds needs a number of seconds >= 0, in decimal";
                     }}},
      {"--seed", {true, [](Options& o, const std::string& v) {
                    return ParseUnsigned(v, UINT64_MAX, o.seed)
                               ? std::string()
                               : "--seed needs a non-negative integer, in decimal, up to 18446744073709551615";
                  }}},
      {"--prefs", {true, FileFlag("--prefs", &Options::prefs)}},
      {"--screen", {true, [](Options& o, const std::string& v) {
                      return ToScreen(v, o.screen_width, o.screen_height)
                                 ? std::string()
                                 : "--screen needs WIDTHxHEIGHT in pixels, for example 1080x1920";
                    }}},
      {"--trace", {true, FileFlag("--trace", &Options::trace)}},
      {"--taps", {true, FileFlag("--taps", &Options::taps)}},
      {"--screenshot", {true, FileFlag("--screenshot", &Options::screenshot)}},
      {"--audio-out", {true, FileFlag("--audio-out", &Options::audio_out)}},
      {"--autoplay", {false, [](Options& o, const std::string&) { o.autoplay = true; return std::string(); }}},
      {"--autoplay-miss", {true, [](Options& o, const std::string& v) {
                             return ParseDecimal(v, 0, 1, o.autoplay_miss)
                                        ? std::string()
                                        : "--autoplay-miss needs a probability from 0 to 1";
                           }}},
      {"--levels", {true, [](Options& o, const std::string& v) {
                      int64_t n;
                      // Parsed as 64 bits and range-checked first, so the narrowing to int below
                      // cannot lose anything.
                      if (!ParseInteger(v, 1, 1000000, n)) return std::string("--levels needs a count from 1 to 1000000");
                      o.levels = static_cast<int>(n);
                      return std::string();
                    }}},
      {"--stats", {true, [](Options& o, const std::string& v) {
                     if (v.empty()) return std::string("--stats needs a file name");
                     o.stats = v;
                     return std::string();
                   }}},
      {"--msaa", {true, [](Options& o, const std::string& v) {
                    int64_t n;
                    // 0 is a real choice, no anti-aliasing, while the default of -1 leaves the
                    // count to the GPU and cannot be entered here.
                    if (!ParseInteger(v, 0, 16, n)) return std::string("--msaa needs a sample count from 0 to 16");
                    o.msaa = static_cast<int>(n);
                    return std::string();
                  }}},
      {"--plugin-config", {true, FileFlag("--plugin-config", &Options::plugin_config)}},
  };
  return flags;
}
}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inline_value = false;
    // Only a "--" name is split, and at its first '=', so "--trace=a=b" yields the value "a=b",
    // while "-h=1" stays whole and is reported as unknown.
    if (auto eq = name.find('='); eq != std::string::npos && name.rfind("--", 0) == 0) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      // Kept apart from value because "--prefs=" has an inline value that is empty: the next
      // argument must not be taken in its place, and the flag's own check then refuses the empty
      // name.
      inline_value = true;
    }
    auto it = Flags().find(name);
    if (it == Flags().end()) {
      r.error = "unknown option " + engine::checked::Excerpt(args[i]);
      return r;
    }
    if (it->second.takes_value && !inline_value) {
      if (i + 1 >= args.size()) {
        r.error = name + " needs a value";
        return r;
      }
      // Advancing i keeps the loop from reading the value as a flag. The argument is taken as it
      // stands, even with a leading dash, so "--seconds -5" reaches the range check and gets its
      // message.
      value = args[++i];
    } else if (!it->second.takes_value && inline_value) {
      // Without this refusal "--headless=0" would drop the 0 and switch headless on.
      r.error = name + " takes no value";
      return r;
    }
    if (auto err = it->second.apply(r.options, value); !err.empty()) {
      // Options set by earlier flags remain in r.options, so callers must test error before using
      // them.
      r.error = err + " (got " + engine::checked::Excerpt(value) + ")";
      return r;
    }
  }
  return r;
}

// The defaults quoted here, such as seed 1 and 1080x1920, repeat the initialisers in Options and
// must change with them.
std::string Usage() {
  return R"(usage: rallyroad [options]

Plays Rally Road. Without --headless the game opens a window.

  --headless          run without a window: fixed 1/60 s frames, scripted input, a trace
  --seconds S         stop after S seconds of unscaled time
  --seed N            seed of the game's random generator (default 1)
  --prefs FILE        the settings file (default $XDG_DATA_HOME/rallyroad/prefs.json)
  --screen WxH        screen size in pixels (default 1080x1920)
  --trace FILE        write the trace, one JSON object per line
  --taps FILE         scripted input: '<seconds> down|up [x y]', '<seconds> move x y',
                      '<seconds> restart', '<seconds> back', '<seconds> click NAME'
  --screenshot FILE   windowed: save a PNG of the last frame when the run ends
  --audio-out FILE    write the mixed sound to FILE (16-bit PCM WAV, 48 kHz stereo)
  --msaa N            windowed: N samples per pixel of anti-aliasing, 0 for none (default:
                      4 on a graphics card, none under a software renderer)
  --autoplay          a bot plays: taps to start, swings each racket on time, restarts
  --autoplay-miss P   the bot misses a swing with probability P (seeded by --seed)
  --levels N          stop after N levels have ended (with --seconds: whichever first)
  --stats FILE        at the end, write what the player saw (JSON): playing_frames,
                      ball_hidden_frames, popup_overlap_frames, camera_jumps
  --plugin-config FILE  scripted answers of the ad, privacy and game-center stand-ins (JSON)
  -h, --help          show this text
  --version           show the version
)";
}

}  // namespace app
