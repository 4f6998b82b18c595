/*
 * Builds endless pulses, spins and swings whose durations come from a rate or speed, so those must
 * not be 0. The pulse and the spin are a single looping tween, while the pendulum chains two: a
 * first swing out, whose completion starts the lasting swing.
 */
#include "kit/tween/loop_tweens.h"

#include "engine/core/node.h"

namespace morvik::kit {
using namespace engine::tween;

void HeartbeatScaleTween::CreateTweener() {
  engine::Vector3 target = node().localScale();
  for (int i = 0; i < 3; ++i)
    if (Axis[i] != 0) target[i] *= Scale;
  // The duration is one beat in seconds: 75 beats per minute gives 60 / 75 = 0.8. Each loop
  // restarts from the original scale.
  b_Tween = DoScale(node(), target, c_NormalHeartRate / HeartRate)
                .SetEase(engine::tween::Ease::OutElastic)
                .SetLoops(-1, LoopType::Restart);
}

void CycleRotationTween::CreateTweener() {
  engine::Vector3 turn = Axis * 360.f * (Clockwise ? 1.f : -1.f);
  // One loop is a full turn, taking 2 s at a speed of 180. Incremental loops continue from the
  // last end.
  b_Tween = DoLocalRotate(node(), turn, 360 / Speed, RotateMode::LocalAxisAdd)
                .SetEase(Ease)
                .SetLoops(-1, LoopType::Incremental);
}

namespace {
// Compares squared distance, so vectors within about 0.00001 of each other count as equal.
bool SameAxis(engine::Vector3 a, engine::Vector3 b) {
  engine::Vector3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}
}  // namespace

void PendulumTween::CreateTweener() {
  const float d = 360 / Speed;
  const engine::Vector3 euler = node().localEulerAngles();
  float endAngle = 0, otherSide = 0;
  bool known = true;
  float base = 0;
  if (SameAxis(Axis, {0, 0, 1}) || SameAxis(Axis, {0, 0, -1}))
    base = euler.z;
  else if (SameAxis(Axis, {0, 1, 0}) || SameAxis(Axis, {0, -1, 0}))
    base = euler.y;
  else if (SameAxis(Axis, {1, 0, 0}) || SameAxis(Axis, {-1, 0, 0}))
    base = euler.x;
  else
    known = false;
  // For an unsupported axis both angles stay 0, so the first tween adds no turn.
  if (known) {
    endAngle = base + Angle;
    otherSide = base - Angle;
  }
  engine::Ref<PendulumTween> self(this);
  // With a starting angle of 0, Angle 45 and Speed 360 about z, this swings to 45 degrees in 1 s;
  // the follow-up then runs to -45 in 2 s and back.
  b_Tween = DoLocalRotate(node(), endAngle * Axis, d, RotateMode::LocalAxisAdd)
                .SetEase(Ease)
                .OnComplete([self, otherSide, d] {
                  if (PendulumTween* p = self.Get()) p->SwingBothWays(otherSide, d);
                });
}

void PendulumTween::SwingBothWays(float otherSide, float duration) {
  Report([&] {
    // The first swing has done its work: it is replaced for good rather than kept paused.
    TweenRef first = b_Tween;
    // Going from one side to the other covers twice the first swing's angle, hence the doubled
    // duration.
    b_Tween = DoLocalRotate(node(), otherSide * Axis, 2 * duration, RotateMode::Shortest)
                  .SetEase(Ease)
                  .SetLoops(-1, LoopType::Yoyo);
    Keep(b_Tween);
    first.Kill(false);
  });
}

}  // namespace morvik::kit
