/*
 * Places and moves the hazards. The side walls are set once at plus and minus the shared half
 * width, while the spike column is checked against the hero's height on each update. The claws
 * wait for the Playing signal before they swing, and the hammer is laid out from one given point.
 * Work runs inside essential::Guarded, so a missing reference ends that step only.
 */
#include "game/course/hazards.h"

#include <cmath>

#include "engine/core/world.h"
#include "essential/analytics.h"
#include "essential/game_state.h"
#include "game/hero/hero.h"
#include "game/rally/scene_instance.h"
#include "game/rally/shared.h"
#include "kit/transform/transform_ex.h"

namespace morvik::game {

using engine::tween::Ease;
namespace tw = engine::tween;

void SpikeTraps::Start() {
  essential::Guarded([&] { InitPos(); });
}

void SpikeTraps::InitPos() {
  const float half = engine::Need(Shared::Singleton()).HalfWidth();
  kit::TransformEx::SetPosX(engine::Ref<engine::Node>(&LeftSpikeTrap->node()), -half);
  engine::Ref<engine::Node> right(&RightSpikeTrap->node());
  kit::TransformEx::SetLocalEulerAngleY(right, 180);  // faces inwards
  kit::TransformEx::SetPosX(right, half);
}

void VerticalSpikeTrap::Update() {
  essential::Guarded([&] {
    // Both back() here and front() in AppendSpikeTrap need a non-empty deque, and AppendSpikeTrap
    // can remove the last entry.
    if (mSpikeTraps.empty()) return;
    const float heroY = Need(Hero::Instance(), "The hero").node().position().y;
    // With the hero at y 0, a bottom trap at -25 passes this test and one at -35 does not.
    if (mSpikeTraps.back()->node().position().y - heroY > cBottomOffsetY) AppendSpikeTrap();
  });
}

void VerticalSpikeTrap::AppendSpikeTrap() {
  const float heroY = Need(Hero::Instance(), "The hero").node().position().y;
  SpikeTrap* top = mSpikeTraps.front().Get();
  // The offset is negated, so with the hero at y 0 the top trap goes once it is above y 30. At
  // most one trap leaves per call.
  if (top && top->node().position().y - heroY > -cBottomOffsetY) {
    engine::World::Current().Destroy(&top->node());
    mSpikeTraps.pop_front();
  } else if (!top) {
    mSpikeTraps.pop_front();  // a trap destroyed elsewhere
  }
}

void SwingingClaws::Awake() {
  Listen(essential::GameStateObservable::Singleton().Playing, &SwingingClaws::OnPlaying);
}

void SwingingClaws::OnDestroy() {
  mSequence.Kill(false);
}

void SwingingClaws::OnPlaying() {
  essential::Guarded([&] {
    mSequence = tw::Tweens::Sequence();
    mSequence.SetLink(this);
    // Both rotations are inserted at time 0, so the claws turn together.
    mSequence.Insert(0, tw::DoLocalRotate(*ClawTrans[0], mAngle1, cDuration).SetEase(Ease::InOutQuart));
    mSequence.Insert(0, tw::DoLocalRotate(*ClawTrans[1], mAngle2, cDuration).SetEase(Ease::InOutQuart));
  });
}

void SwingHammer::InitPos(engine::Vector3 pos) {
  essential::Guarded([&] {
    node().SetPosition({pos.x, 0, pos.z});
    const engine::Vector3 from = node().position();
    // from lies straight above or below pos at y 0, so u is (0, 1, 0) for y 4 and (0, -1, 0) for y
    // -4. A height near zero has no direction to normalize and gives the zero vector.
    const engine::Vector3 u =
        std::fabs(pos.y) <= 0.00001f ? engine::Vector3{0, 0, 0} : engine::math::Normalized(pos - from);
    const float length = engine::math::Distance(AxisTrans->position(), pos);
    PoleTrans->SetLocalPosition(u * length / 2.0f);
    kit::TransformEx::SetScaleY(PoleTrans, length);
    AxeTrans->SetPosition(pos);
  });
}

}  // namespace morvik::game
