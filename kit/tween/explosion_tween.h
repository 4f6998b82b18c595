// Explosion tween: a short shake of an exploding object's scale, then (by default) the object is
// switched off. Owner: a runner component on the object's node (see TweenRunner).
#pragma once
#include "kit/tween/tween_runner.h"

namespace morvik::kit {

class ExplosionTween : public internal::RestartOnCallTween {
 public:
  static constexpr float c_Duration = 0.2f;       // seconds
  static constexpr float c_ShakeStrength = 0.7f;  // times the node's local x scale at creation
  static constexpr int c_ShakeVibrato = 50;
  bool DisableOnCompleted = true;  // deactivate the node when the shake ends

 protected:
  void CreateTweener() override;
};

}  // namespace morvik::kit
