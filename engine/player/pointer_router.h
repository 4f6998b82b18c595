// Where a player's pointer and back key go: onto the overlays that the registered overlay
// sources (sdk::OverlaySources) draw when they cover the press, else to the game's input and
// buttons. The windowed and the web player feed it in screen pixels and draw what it lays out;
// it is their script target too, so scripted presses land where a finger would.
// Owner: one per player; it holds weak handles on the sources drawn last (their plug-ins own them).
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/input/input_system.h"
#include "engine/player/script_runner.h"
#include "engine/render/overlay.h"
#include "engine/render/ui_button.h"
#include "engine/sdk/overlay_source.h"

namespace engine {
class Renderer;
}

namespace engine::player {

class PointerRouter : public ScriptTarget {
 public:
  void Press(Vector2 screen, input::PointerDevice device);
  void Release(Vector2 screen, input::PointerDevice device);
  // Moves are coalesced: only the last one before the next press, release or frame is sent.
  void Move(Vector2 screen, input::PointerDevice device);
  void FlushMove();
  // The back key: while an overlay covers the screen it belongs to the overlay (it dismisses the
  // exit dialog), otherwise to the game. Releases always reach the game, so no key stays down.
  void Back(bool down);
  // Scripted input (ScriptRunner) as the finger and keys above would give it; a click names a
  // button that an overlay covering the screen keeps out of reach.
  void ScriptPress(Vector2 at) override { Press(at, input::PointerDevice::Touchscreen); }
  void ScriptRelease(Vector2 at) override { Release(at, input::PointerDevice::Touchscreen); }
  void ScriptMove(Vector2 at) override;
  void ScriptBack() override;
  void ScriptPause() override;
  void ScriptClick(const std::string& button, int line) override;
  // Hands the renderer the held button and the overlays to draw this frame.
  void PrepareDraw(Renderer& renderer);
  // Whether a press is held on an overlay (its moves do not reach the game).
  bool OverlayPressed() const { return overlayPress_; }
  // Asks the overlay sources what they show and lays it out again (presses, releases, the back
  // key and PrepareDraw do this themselves).
  void RefreshOverlay();
  // The overlays as laid out last.
  const overlay::Layout& layout() const { return layout_; }

 private:
  void Answer(const overlay::ControlId& control);

  Ref<Button> pressedButton_;
  std::optional<input::PointerEvent> pendingMove_;
  std::vector<std::weak_ptr<sdk::OverlaySource>> sources_;  // as drawn last, lowest first
  overlay::Layout layout_;
  overlay::ControlId held_;
  bool buttonOnlyPress_ = false;  // the press began on a button that keeps it from the game
  bool overlayPress_ = false;  // a press began on an overlay: it and its release never reach the game
};

}  // namespace engine::player
