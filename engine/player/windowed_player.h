// The windowed player: an SDL window with an OpenGL 3.3 core context showing the logical screen
// scaled to fit, real frame times (clamped), mouse, touch and the Escape key fed into the input
// system, clicks on shown buttons, pause while the window is minimised or unfocused. Over the game
// it draws what the registered overlay sources show (sdk::OverlaySources: the desktop plug-ins'
// dialogs and ads); the player answers them there, and pointers on them never reach the game. --taps scripts run
// as in headless runs (times in unscaled seconds), their presses landing on those overlays too.
// Owner: the player owns the window, the GL context and the renderer (destroyed with it, after
// the World that the caller owns is gone or no longer drawn).
#pragma once
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/player/headless_player.h"

namespace engine::player {

struct WindowConfig {
  std::string title;  // the window's title (the application's name)
  std::string screenshot;       // a PNG of the last frame is written here when the run ends
  int max_window_height = 0;  // window pixels, 0 for no cap; the screen is scaled down to fit the desktop
  int msaa = -1;               // samples per pixel; -1: 4 on a GPU, none under a software renderer
  float max_frame_dt = 1.0f / 20.0f;  // seconds; longer frames advance the game by this much
  bool vsync = true;
};

class AudioOpening;

class WindowedPlayer {
 public:
  WindowedPlayer();
  ~WindowedPlayer();
  WindowedPlayer(const WindowedPlayer&) = delete;
  WindowedPlayer& operator=(const WindowedPlayer&) = delete;

  // Opens the window for `config`'s screen size. False, with the reason in `error`, when there
  // is no display or no OpenGL 3.3.
  bool Open(const PlayerConfig& config, const WindowConfig& window, std::string* error);
  // Boots scene 0 and runs frames until the window closes, a quit request, the time limit
  // (--seconds, unscaled time as in headless runs) or should_stop. Returns the process exit code.
  int Run(World& world, const PlayerConfig& config);

 private:
  struct Impl;
  struct Clock;
  void WaitWhilePaused(World& world, Clock& clock);
  bool ShowsFirstScreen(const PlayerConfig& config, const Clock& clock);
  int Finish(World& world, const Clock& clock, int64_t frames, const std::string& reason, RunStats& stats,
             AudioOpening& audio);

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::player
