// The command line of `rallyroad`: every flag, its value and its validation.
// Owner: Options is a plain value; ParseOptions reads argv and keeps nothing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  double seconds = -1;
  uint64_t seed = 1;
  std::string prefs;
  int screen_width = 1080, screen_height = 1920;
  std::string trace;
  std::string taps;
  std::string screenshot;
  std::string audio_out;  // WAV file of the mixed sound
  int msaa = -1;  // windowed multisampling: samples per pixel; -1 chosen by the GPU
  bool autoplay = false;
  double autoplay_miss = 0;  // probability of a deliberately missed swing, 0..1
  int levels = -1;           // stop after this many levels have ended; < 0: no limit
  std::string stats;          // --stats FILE: what the player saw, written at the end
  std::string plugin_config;  // the outside-world stand-ins' scripted answers (JSON)
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is valid
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app
