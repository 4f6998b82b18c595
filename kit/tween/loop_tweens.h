// Looping tweens: a heartbeat pulse of the scale, a spinning wheel and a pendulum.
// Owner: runner components on the animated node (see TweenRunner).
#pragma once
#include "engine/math/math.h"
#include "engine/tween/ease.h"
#include "kit/tween/tween_runner.h"

namespace morvik::kit {

// Beats: the scale springs to `Scale` times itself on the axes of `Axis`, once per heartbeat.
class HeartbeatScaleTween : public internal::PlayOnEnableTween {
 public:
  static constexpr float c_NormalHeartRate = 60;  // beats per minute of a one-second beat
  engine::Vector3 Axis{1, 1, 1};  // axes whose component is not 0 are scaled
  float Scale = 1.2f;
  float HeartRate = 60;  // beats per minute

 protected:
  void CreateTweener() override;
};

// Spins the node about `Axis` (its own axes) at `Speed` degrees per second, forever.
class CycleRotationTween : public internal::PlayOnEnableTween {
 public:
  engine::Vector3 Axis{0, 0, 1};
  float Speed = 360;  // degrees per second
  bool Clockwise = true;
  engine::tween::Ease Ease = engine::tween::Ease::Linear;

 protected:
  void CreateTweener() override;
};

// Swings the node `Angle` degrees either side about one of its own axes: first out to one side,
// then back and forth between the two sides forever. An axis other than ±x, ±y, ±z gives no swing.
class PendulumTween : public internal::PlayOnEnableTween {
 public:
  engine::Vector3 Axis{0, 0, 1};
  float Angle = 45;   // degrees
  float Speed = 360;  // degrees per second: one swing out takes 360 / Speed seconds
  engine::tween::Ease Ease = engine::tween::Ease::InOutQuad;

 protected:
  void CreateTweener() override;

 private:
  void SwingBothWays(float otherSide, float duration);
};

}  // namespace morvik::kit
