// The player's pause: the on-screen control and the pause key (P or Space in a window) stop the
// game while a level is ready or playing, and so does losing the focus; the "Paused" screen then
// waits for a press (or the key again) before the game goes on. While paused, the game's taps are
// held back, so the press that resumes does not also swing a racket.
// Owner: a component on the start scene's interface (which persists); it holds handles to its
// screen and to the tap inputs it switched off, which it switches on again when resuming.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "essential/input/tap_behaviour.h"

namespace morvik::essential {

class PauseBehaviour : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  // Shown while paused; its own press resumes (set up by the scene).
  engine::Ref<engine::Node> PausedPanel;

  static PauseBehaviour* Instance();
  bool IsPaused() const { return mPaused; }
  // Pauses when a level is ready or playing and nothing of ours paused it yet; `by` names the
  // cause in the trace ("player", "key", "focus").
  void Pause(const std::string& by);
  void Resume();

  void Awake() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;
  void OnDestroy() override;

 private:
  bool mPaused = false;
  std::vector<engine::Ref<TapBehaviour>> mHeldTaps;
};

}  // namespace morvik::essential
