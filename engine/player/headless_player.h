// The headless player: fixed frames of exactly 1/60 s, scripted input, a machine-readable trace.
// Owner: the caller owns the World and the configuration; the player owns nothing after Run.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/player/script.h"
#include "engine/player/sight_stats.h"

namespace engine::player {

// Why a run ended, as the trace's last event ("quit") gives it; should_stop's reason is the
// application's (PlayerConfig::stop_reason).
namespace stop_reason {
inline constexpr const char* kSeconds = "seconds";  // the time limit
inline constexpr const char* kFrames = "frames";    // the frame limit
inline constexpr const char* kRequest = "request";  // the application asked to quit
inline constexpr const char* kTrace = "trace";      // the trace could not be written
inline constexpr const char* kWindow = "window";    // the person playing closed the window
}  // namespace stop_reason

struct PlayerConfig {
  bool headless = true;
  double seconds = -1;  // stop after this much unscaled time; < 0: no limit
  uint64_t seed = 1;
  int screen_width = 1080, screen_height = 1920;
  std::string app_name;    // names the settings folder under the XDG data directory
  std::string prefs_path;  // empty: the default under the XDG data directory
  std::string trace_path;  // empty: no trace
  std::string audio_out;   // a WAV file of the mixed sound; empty: none
  std::vector<ScriptAction> script;
  std::string restart_button;                    // node name of the button a scripted "restart" clicks
  std::function<bool()> should_stop;             // checked after every frame
  std::string stop_reason = "stopped";           // the quit event's reason when should_stop ends the run
  std::function<void()> each_frame;              // called before every frame (bots)
  std::function<void()> toggle_sound;            // windowed: the M key
  int64_t max_frames = -1;                       // safety stop; < 0: none
  std::string stats_path;                        // --stats: what the player saw, written at the end
  std::function<bool()> playing;                 // the frames the stats count as play
  // Windowed: whether the game has its first screen up. No frame is shown before one where this
  // holds and the interface is drawn, so the window's first picture is that screen, settled
  // (unset: from the first frame; a dialog, or two seconds, shows frames regardless).
  std::function<bool()> ready_to_show;
};

// Sets up the process-wide services (seed, screen, prefs, trace and its listeners, the audio
// recorder) from `config`. Answers "" or why the run cannot start (a trace, audio or stats file
// that cannot be created, a settings path that is no file); the caller then runs nothing.
std::string PrepareRun(const PlayerConfig& config);
// Measures every stepped frame for --stats (nothing without a stats path) and writes the figures
// when the run ends; Finish answers false (and logs why) when they could not be written.
class RunStats {
 public:
  explicit RunStats(const PlayerConfig& config);
  void AfterStep();
  bool Finish();
  const SightStats& stats() const { return stats_; }

 private:
  std::string path_;
  SightStats stats_;
};
// Saves pending settings, emits the final quit event, closes the trace and finishes the audio
// recording. Answers the exit code: 0, or 1 (with a message on stderr) when the trace could not
// be written whole.
int FinishRun(World& world, const std::string& reason);
// Whether the frame just stepped ends the run, and why: a quit request, should_stop, or a trace
// that could not be written, checked in that order. Null: the run goes on.
const char* StopAfterFrame(const PlayerConfig& config);

class HeadlessPlayer {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;
  // Boots scene 0 and runs frames until the time limit, a quit request or should_stop.
  // Stops early when the trace cannot be written. Returns the process exit code (FinishRun's).
  int Run(World& world, const PlayerConfig& config);
};

}  // namespace engine::player
