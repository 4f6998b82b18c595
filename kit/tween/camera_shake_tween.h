// Main camera shake: a short shake of the camera's position on call. Owner: a runner component on
// the main camera's node (see TweenRunner); the class-wide Instance is a handle to one of them.
#pragma once
#include "engine/core/object.h"
#include "kit/tween/tween_runner.h"

namespace morvik::kit {

class MainCameraShakeTween : public internal::RestartOnCallTween {
 public:
  static constexpr float Delay = 0.05f;    // seconds before the shake
  static constexpr float Duration = 0.6f;  // seconds
  static constexpr int c_Vibrato = 50;
  float StrengthZ = 0.3f;  // world units along the camera's depth (0.1 across and up)

  // The registered shake; without one, a new one added to the main camera's node. Empty when
  // there is no camera (reaching through it throws the missing-reference error).
  static engine::Ref<MainCameraShakeTween> Instance();

  void Awake() override;

 protected:
  void CreateTweener() override;
};

}  // namespace morvik::kit
