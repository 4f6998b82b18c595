/*
 * Measures points against a racket's sight sphere, plays its swing and passes effects on to the
 * arcs in its list. A racket with a list hides its sphere in Start, and SetWorking brings it back
 * and grows it. The swing plays once and raises RacketArrived partway. OnDestroy stops the tweens
 * still running on the node and the sphere.
 */
#include "game/rally/racket.h"

#include "engine/core/node.h"
#include "engine/haptics/haptics.h"
#include "essential/analytics.h"
#include "game/prizes/prize_trajectory.h"
#include "game/rally/scene_instance.h"

namespace morvik::game {
using essential::Guarded;
namespace tw = engine::tween;

namespace {
constexpr float cHiddenSphereScale = 0.2f;

// Walks the trajectories of `list` in order, skipping missing entries, under one catch-all: a
// failure is reported and ends the walk.
template <class F>
void ForEachTrajectory(const PrizeTrajectoryList* list, F&& f) {
  if (!list) return;
  Guarded([&] {
    for (const auto& ref : *list)
      if (PrizeTrajectory* t = ref.Get()) f(*t);
  });
}
}  // namespace

engine::Vector3 Racket::SightPosition() const { return sight.Require().node().position(); }

// Uses the node's own y scale; scale inherited from a parent does not count.
float Racket::GetSightRangeRadius() const { return node().localScale().y * cRadius; }

float Racket::GetDeviationRatio(const Racket* racket, engine::Vector3 pos) {
  float result = 0;
  Guarded([&] {
    const Racket& r = Need(racket, "Racket");
    const engine::Vector3 c = r.SightPosition();
    // Full 3D distance as a share of the radius, capped at 1; only the height picks the sign. With
    // radius 2, a point 1 below the centre gives -0.5, one 3 above gives 1. A failure gives 0.
    const float ratio = engine::math::Clamp01(engine::math::Distance(pos, c) / r.GetSightRangeRadius());
    result = pos.y < c.y ? -ratio : ratio;
  });
  return result;
}

bool Racket::IsInSightSphere(const engine::Node* trans) const {
  bool result = false;
  Guarded([&] {
    const engine::Vector3 p = Need(trans, "The node to test").position();
    // A point exactly on the surface counts as inside.
    result = engine::math::Distance(p, SightPosition()) <= GetSightRangeRadius();
  });
  return result;
}

bool Racket::IsEnterBounceDistance(bool isFirst) const { return Shared::IsEnterBounceDistance(m_IsBounced, isFirst); }

void Racket::BounceTennis() {
  if (m_IsBounced) return;
  // Set before the guarded part, so a swing that fails is not tried again.
  m_IsBounced = true;
  Guarded([&] {
    // The node is the target, which lets OnDestroy find the sequence.
    mBounceSequence = tw::Tweens::Sequence().SetTarget(static_cast<const engine::Object*>(&node()));
    if (game::BendModifier* bend = BendModifier.Get()) {
      engine::Ref<game::BendModifier> ref(bend);
      mBounceSequence.Append(tw::Tweens::To<float>([ref] { return ref->Angle(); },
                                                   [ref](float a) { ref->SetAngle(a); }, 0.f, cBounceDuration)
                                 .SetEase(tw::Ease::OutBounce)
                                 .SetTarget(bend));
    } else {
      // No bend effect: the swing still lasts its full time.
      mBounceSequence.AppendInterval(cBounceDuration);
    }
    engine::Ref<Racket> self(this);
    // Placed at a fixed time in the sequence, independent of the bend's easing. The handle keeps a
    // destroyed racket from raising the event.
    mBounceSequence.InsertCallback(cArrivedTime, [self] {
      if (Racket* r = self.Get(); r && !r->RacketArrived.Empty()) r->RacketArrived.Raise();
    });
    engine::Haptics::Play(engine::HapticPreset::HeavyImpact);
  });
}

void Racket::Start() {
  Guarded([&] {
    // Without a list of arcs the sphere keeps its authored state.
    if (!m_PrizeTrajectorys) return;
    engine::Node& sphere = SightSphereTrans.Require();
    sphere.SetActive(false);
    sphere.SetLocalScale({cHiddenSphereScale, cHiddenSphereScale, cHiddenSphereScale});
  });
}

void Racket::SetWorking() {
  Guarded([&] {
    engine::Node& sphere = SightSphereTrans.Require();
    // Activated at the small scale from Start, so it is visible during the delay before it grows
    // to 1.
    sphere.SetActive(true);
    tw::DoScale(sphere, 1.f, cSphereDuration).SetEase(tw::Ease::OutBack).SetDelay(cSphereDelay);
  });
}

void Racket::ShowConcaveJumpSphere() {
  ForEachTrajectory(PrizeTrajectorys(), [](PrizeTrajectory& t) {
    if (t.PrizeType == PrizeTrajectoryType::Concave) t.ShowConcaveJumpSphere();
  });
}

void Racket::BeforehandShowTorusStars() {
  ForEachTrajectory(PrizeTrajectorys(), [](PrizeTrajectory& t) {
    // Only sets a flag on the ring arcs; ShowTorusStars is the call that asks them to show.
    if (t.PrizeType == PrizeTrajectoryType::Torus) t.BeforehandShowTorusStars();
  });
}

void Racket::ShowTorusStars() {
  ForEachTrajectory(PrizeTrajectorys(), [](PrizeTrajectory& t) {
    if (t.PrizeType == PrizeTrajectoryType::Torus) t.LazyShowTorusStars();
  });
}

void Racket::OnDestroy() {
  if (nodePtr()) tw::Tweens::KillTarget(static_cast<const engine::Object*>(&node()));
  // The sphere's growth runs on a different node, so it needs its own kill.
  if (SightSphereTrans) tw::Tweens::KillTarget(static_cast<const engine::Object*>(SightSphereTrans.Get()));
  mBounceSequence.Kill(false);
}

}  // namespace morvik::game
