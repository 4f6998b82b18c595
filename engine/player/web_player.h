// The web player: the browser's frame loop (requestAnimationFrame) drives the World in a WebGL 2
// canvas that fills the page at the device pixel ratio (the renderer letterboxes the portrait
// screen on a landscape one). Touch and mouse are the primary pointer (the first finger only),
// Escape or the browser's back gesture is the back key, the game pauses while the page is hidden,
// and the overlay sources are drawn and answered as in a window. Settings live in the
// browser's storage (WebStorage). With a trace every frame advances exactly 1/60 s, as headless.
// Owner: the player owns the GL context and the renderer; the caller owns the World and the
// configuration, and both must outlive the run (the browser calls back after main returns).
#pragma once
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/player/headless_player.h"

namespace engine::player {

struct WebConfig {
  std::string canvas = "#canvas";   // CSS selector of the page's canvas
  int msaa = -1;                    // samples per pixel; -1: the renderer's choice for the GPU
  bool fixed_step = false;          // frames of exactly 1/60 s (traces), else real time, clamped
  float max_frame_dt = 1.0f / 20.0f;  // seconds; longer frames advance the game by this much
};

class WebPlayer {
 public:
  WebPlayer();
  ~WebPlayer();
  WebPlayer(const WebPlayer&) = delete;
  WebPlayer& operator=(const WebPlayer&) = delete;

  // Creates the WebGL 2 context on the canvas. False, with the reason, when the browser has none.
  bool Open(const WebConfig& web, std::string* error);
  // Boots scene 0 and hands the frames to the browser; returns at once. The run ends on a quit
  // request, the time limit (--seconds, unscaled game time) or should_stop; then the page's
  // playerEnded(reason) is called when it defines one.
  void Start(World& world, const PlayerConfig& config);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::player
