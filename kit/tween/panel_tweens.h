// Panel tweens: the accomplished-score panel that pops in, and the restart button's shake.
// Owner: runner components on the panel's or button's node (see TweenRunner).
#pragma once
#include "kit/tween/tween_runner.h"

namespace morvik::kit {

// Pops the panel in from a tenth of its scale.
class AccomplishedScorePanelTween : public internal::RestartOnEnableTween {
 public:
  static constexpr float c_Duration = 0.3f;  // seconds
  static constexpr float c_EndScale = 0.1f;

 protected:
  void CreateTweener() override;
};

enum class RestartButtonTweenMode { ShakeScale = 0 };

// Shakes the button's scale when it appears (in ShakeScale mode; other modes build no tween).
class RestartButtonTween : public internal::RestartOnEnableTween {
 public:
  static constexpr float c_Duration = 0.4f;  // seconds
  static constexpr float c_ShakeStrength = 1.0f;
  static constexpr int c_ShakeVibrato = 50;
  RestartButtonTweenMode restartButtonTweenMode = RestartButtonTweenMode::ShakeScale;

 protected:
  void CreateTweener() override;
};

}  // namespace morvik::kit
