// Hint tweens: the tapping hand and ring, and the hands that show sliding sideways or along a
// path. Owner: runner components on the hint's node (see TweenRunner); waypoints by handle.
#pragma once
#include <vector>

#include "engine/core/object.h"
#include "kit/tween/tween_runner.h"

namespace morvik::kit {

// Pulses the node's scale down to 0.8 and back, over and over, even while the game is paused.
class TapHandTween : public internal::RestartOnEnableTween {
 public:
  static constexpr float c_EndScale = 0.8f;
  static constexpr float c_Duration = 0.8f;  // seconds

 protected:
  void CreateTweener() override;
};

// Grows the ring from nothing to its scale after a short delay, over and over, even while the
// game is paused.
class TapRingTween : public internal::RestartOnEnableTween {
 public:
  static constexpr float c_EndScale = 0;
  static constexpr float c_Duration = 0.4f;  // seconds
  static constexpr float cDelay = 0.4f;      // seconds

 protected:
  void CreateTweener() override;
};

// Slides the hand to local x 230 and back, forever.
class HorizontalSlideHandTween : public internal::RestartOnEnableTween {
 public:
  static constexpr float c_XEndValue = 230;  // local units
  static constexpr float c_Duration = 1.0f;  // seconds

 protected:
  void CreateTweener() override;
};

// Moves the hand from its parent's origin along a smooth path through the waypoints' local
// positions, forever.
class OmniSlideHandTween : public internal::RestartOnEnableTween {
 public:
  static constexpr float cDuration = 4.0f;  // seconds
  std::vector<engine::Ref<engine::Node>> Waypoints;

 protected:
  void CreateTweener() override;
};

}  // namespace morvik::kit
