/*
 * Runs the game without a window: sets up the services, steps the world frame by frame, and turns
 * the outcome into an exit code. PrepareRun has to return an empty string before
 * HeadlessPlayer::Run is called. In each pass of the loop, input is queued first, then the world
 * steps, then stats and sound take in that frame, and StopAfterFrame decides whether another
 * follows. FinishRun closes the trace, so whatever should appear in it has to be logged earlier.
 */
#include "engine/player/headless_player.h"

#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/checked_read.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/trace.h"
#include "engine/input/input_system.h"
#include "engine/player/script_runner.h"

namespace engine::player {

namespace {
std::string& AppName() {  // the application's name in messages of the run, set by PrepareRun
  static std::string name;
  return name;
}
}  // namespace

std::string PrepareRun(const PlayerConfig& config) {
  AppName() = config.app_name.empty() ? "player" : config.app_name;
  // The default path gets config.app_name itself, not the "player" fallback, so an unnamed
  // application ends in the error below instead of using a folder called "player".
  std::string prefs = config.prefs_path.empty() ? Prefs::DefaultPath(config.app_name) : config.prefs_path;
  if (prefs.empty())
    return config.app_name.empty()
               ? "no settings file: the application names no folder for it (use --prefs FILE)"
               : "no folder for the settings file: neither XDG_DATA_HOME nor HOME is set to an absolute path "
                 "(use --prefs FILE)";
  if (std::string why = Prefs::CheckPath(prefs); !why.empty()) return why;  // before the trace is created
  // Tested up front, since the file is written only when the run ends and a bad path would
  // otherwise cost the whole run.
  if (!config.stats_path.empty())
    if (std::string why = checked::CheckWritable(config.stats_path); !why.empty())
      return "cannot write the stats file '" + config.stats_path + "': " + why;
  Random::Seed(config.seed);
  Screen::SetSize(config.screen_width, config.screen_height);
  if (!config.trace_path.empty())
    if (std::string why = Trace::Open(config.trace_path); !why.empty()) return why;
  // Registered before Prefs::Open, so anything logged while the settings open can already reach
  // the trace.
  Log::AddListener([](const LogEntry& e) {
    if (Trace::Enabled()) Trace::Emit("log", {{"level", LogLevelName(e.level)}, {"message", e.message}});
  });
  Prefs::SetWriteListener([](const std::string& key, int value) {
    if (Trace::Enabled()) Trace::Emit("prefs", {{"key", key}, {"value", value}});
  });
  if (std::string why = Prefs::Open(prefs); !why.empty()) return why;
  // A window's player starts the writer once its first frame is up: a thread started before,
  // while SDL loads its libraries or the GL driver builds the first frame, made that milliseconds
  // slower.
  if (config.headless) Prefs::StartWriter();
  if (!config.audio_out.empty() && !Audio::StartRecording(config.audio_out))
    return "cannot write the audio file '" + config.audio_out + "'";
  return "";
}

RunStats::RunStats(const PlayerConfig& config) : path_(config.stats_path), stats_(SightStatsConfig{config.playing}) {}

void RunStats::AfterStep() {
  if (!path_.empty()) stats_.Sample();
}

bool RunStats::Finish() {
  if (path_.empty() || stats_.Write(path_)) return true;
  Log::Error("Cannot write the stats file '" + path_ + "'.");
  return false;
}

int FinishRun(World& world, const std::string& reason) {
  // Comes first, so settings changed by the game's quit handling are still flushed and traced
  // ahead of the "quit" event.
  world.NotifyApplicationQuit();
  Prefs::Flush();
  Prefs::Wait();
  // A failed recording is only logged and leaves the exit code alone.
  if (!Audio::StopRecording()) Log::Error("Writing the audio file failed.");
  Trace::Emit("quit", {{"reason", reason}});
  Trace::Close();
  if (Trace::Failure().empty()) return 0;
  std::fprintf(stderr, "%s: %s; the run stopped at frame %lld.\n", AppName().c_str(), Trace::Failure().c_str(),
               static_cast<long long>(Time::frameCount()));
  return 1;
}

const char* StopAfterFrame(const PlayerConfig& config) {
  if (Application::QuitRequested()) return stop_reason::kRequest;
  // The pointer refers to the string inside config, so it must not outlive config; Run copies it
  // into its own string.
  if (config.should_stop && config.should_stop()) return config.stop_reason.c_str();
  if (!Trace::Failure().empty()) return stop_reason::kTrace;
  return nullptr;
}

namespace {

// Headless, scripted input goes straight to the input system: no overlay is drawn, so nothing
// covers the game (the plug-ins' scripts answer their own dialogs).
class DirectInput : public ScriptTarget {
 public:
  void ScriptPress(Vector2 at) override { Pointer(input::PointerEvent::Down, at); }
  void ScriptRelease(Vector2 at) override { Pointer(input::PointerEvent::Up, at); }
  void ScriptMove(Vector2 at) override { Pointer(input::PointerEvent::Move, at); }
  void ScriptBack() override { Key(input::Key::Back); }
  void ScriptPause() override { Key(input::Key::Pause); }
  void ScriptClick(const std::string& button, int line) override { ClickShownButton(button, line); }

 private:
  static void Pointer(input::PointerEvent::Type type, Vector2 at) {
    input::InputSystem::QueuePointer({type, at, input::PointerDevice::Touchscreen});
  }
  // Queues press and release together, so a scripted key is never left held down.
  static void Key(input::Key key) {
    input::InputSystem::QueueKey(key, true);
    input::InputSystem::QueueKey(key, false);
  }
};

}  // namespace

int HeadlessPlayer::Run(World& world, const PlayerConfig& config) {
  ScriptRunner script(config.script, config.restart_button,
                      Vector2(config.screen_width / 2.0f, config.screen_height / 2.0f));
  DirectInput input;
  world.Boot(0);
  int64_t frame = 0;
  std::string reason = stop_reason::kSeconds;
  RunStats stats(config);
  for (;;) {
    // The tolerance lets a rounded time such as 0.9999999995 meet a limit of 1 without an extra
    // frame. A limit of 0 steps no frame.
    if (config.seconds >= 0 && Time::unscaledTime() + 1e-9 >= config.seconds) break;
    if (config.max_frames >= 0 && frame >= config.max_frames) {
      reason = stop_reason::kFrames;
      break;
    }
    ++frame;
    // Computed from the frame count, so rounding errors do not add up: frame 90 gives 1.5.
    double now = static_cast<double>(frame) / 60.0;  // unscaled time at the end of this frame
    script.RunDue(now, input);
    if (config.each_frame) config.each_frame();
    world.Step(kFrame);
    stats.AfterStep();
    Audio::Pump(1.0 / 60.0);  // exactly 800 frames of sound per frame
    if (const char* why = StopAfterFrame(config)) {
      reason = why;
      break;
    }
  }
  // Done before FinishRun so that a failure message still reaches the open trace.
  bool stats_written = stats.Finish();
  int code = FinishRun(world, reason);
  // Unwritten stats turn a 0 into 1.
  return code == 0 && !stats_written ? 1 : code;
}

}  // namespace engine::player
