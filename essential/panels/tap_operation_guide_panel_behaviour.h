// The tap guide: freezes game time, shows an overlay asking for a tap and waits for the next
// press, then hides the overlay and lets time run again. Pause and resume are traced with
// `by`: "guide".
// Owner: a singleton component per scene; it owns the TapBehaviour it adds to its node while
// waiting and refers to the overlay node by handle.
#pragma once
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "essential/input/tap_behaviour.h"
#include "essential/singleton_behaviour.h"

namespace morvik::essential {

class TapOperationGuidePanelBehaviour : public SingletonBehaviour<TapOperationGuidePanelBehaviour> {
 public:
  engine::Ref<engine::Node> ReadyCanvasTrans;  // the overlay, set in the scene

  bool IsWaiting() const { return static_cast<bool>(mTapBehaviour); }

  // In Playing: pauses the engine's time, shows the overlay and waits for a press. A call while
  // already waiting changes nothing (one press still ends the wait).
  void ShowAndPauseGame();
  void OnTapped();

  void OnDestroy() override;

 private:
  engine::Ref<TapBehaviour> mTapBehaviour;
  engine::Connection mTapped;  // to mTapBehaviour.Tapped while waiting
};

}  // namespace morvik::essential
