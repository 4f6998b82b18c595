/*
 * Turns the launcher with the player's slides and casts for pins along the aiming line, in the Win
 * state. The slide handlers turn the node and keep mIsTapped, which Update reads to decide whether
 * to cast. A hit stamps mFireTime, and that holds off the next cast for cInterval.
 */
#include "game/launcher/tennis_machine.h"

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "essential/analytics.h"
#include "essential/game_state.h"
#include "essential/timers.h"
#include "game/rally/scene_instance.h"
#include "kit/sight/dotted_sight.h"
#include "kit/transform/transform_ex.h"

namespace morvik::game {

namespace {
bool InWin() { return essential::GameStateInfo::Singleton().State() == essential::GameState::Win; }
kit::DottedSightBehaviour& Sight() { return Need(kit::DottedSightBehaviour::Instance(), "The dotted sight"); }
}  // namespace

TennisMachine* TennisMachine::Instance() { return SceneInstance<TennisMachine>::Get(); }

void TennisMachine::Awake() {
  SceneInstance<TennisMachine>::Set(this);
  essential::Guarded([&] { AddEventHandlers(); });
}

void TennisMachine::AddEventHandlers() {
  essential::SlideBehaviour& slide = *SlideBehaviour;
  Listen(slide.SlidStarted, &TennisMachine::OnSlidStarted);
  Listen(slide.HorizontalSliding, &TennisMachine::OnHorizontalSliding);
  Listen(slide.VerticalSliding, &TennisMachine::OnVerticalSliding);
  Listen(slide.SlidStopped, &TennisMachine::OnSlidStopped);
}

namespace {
// Made with the program, not at every level's start (nor at the first, in a frame).
const std::vector<std::string> kShootLayers{TennisMachine::cShootLayer};
}  // namespace

// The layer mask is built once here, before Update's casts use it.
void TennisMachine::Start() {
  essential::Guarded([&] {
    mShootLayerMask = engine::LayerMask::GetMask(kShootLayers);
    essential::DelayTimer::Create(cDetachDelay, engine::Bind(this, &TennisMachine::OnDetach));
  });
}

void TennisMachine::OnDetach() {
  essential::Guarded([&] { CenterTrans->SetParent(nullptr, true); });
}

void TennisMachine::OnSlidStarted() {
  essential::Guarded([&] {
    // A slide begun outside Win leaves mIsTapped unset, so Update casts nothing for it.
    if (!InWin()) return;
    mIsTapped = true;
    kit::DottedSightBehaviour& sight = Sight();
    sight.StartAutoUpdate(SightTrans.Get(), cSightMaxDistance, {cSightTargetLayer});
    sight.Show();
  });
}

void TennisMachine::OnHorizontalSliding(float delta) {
  essential::Guarded([&] {
    if (!InWin()) return;
    // A delta of 0.04 turns the launcher by 10 degrees; from 15 that would give 25, so it stops at
    // the limit of 22.
    const float y = kit::SingleEx::ClampAngle(delta * c_SlideSpeed + node().eulerAngles().y, cMinAngleY, cMaxAngleY);
    kit::TransformEx::SetLocalEulerAngleY(&node(), y);
  });
}

void TennisMachine::OnVerticalSliding(float delta) {
  essential::Guarded([&] {
    if (!InWin()) return;
    // The delta is subtracted, so a positive slide lowers the angle: 0.04 from 0 gives -10. The
    // range is lopsided, 45 degrees one way and 5 the other.
    const float x = kit::SingleEx::ClampAngle(node().eulerAngles().x - delta * c_SlideSpeed, cMinAngleX, cMaxAngleX);
    kit::TransformEx::SetLocalEulerAngleX(&node(), x);
  });
}

// There is no Win check here, because a slide that ends after the state has moved on must still
// hide the sight and clear the flag.
void TennisMachine::OnSlidStopped() {
  essential::Guarded([&] {
    Sight().Hide();
    mIsTapped = false;
  });
}

void TennisMachine::Update() {
  essential::Guarded([&] {
    if (!InWin() || !mIsTapped) return;
    const float now = static_cast<float>(engine::Time::time());
    // After a hit at 10.0 s the next cast waits until the clock is past 10.4 s. A miss leaves
    // mFireTime alone, so the cast is repeated on the next frame.
    if (!(now - mFireTime > cInterval)) return;
    const engine::Vector3 origin = Sight().node().position();
    // This gives only the direction through SightTrans; the reach of the cast is
    // cSightMaxDistance, however near that node is.
    const engine::Vector3 dir = SightTrans->position() - origin;
    if (engine::Physics::Raycast(origin, dir, cSightMaxDistance, mShootLayerMask)) mFireTime = now;  // a shot
  });
}

}  // namespace morvik::game
