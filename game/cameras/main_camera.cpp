/*
 * Shifts the camera's framing by replacing the target group's entry array on each hit and tweening
 * values inside the new array. ChangeTarget carries two entries over, appends the next target and
 * the ball, and times its tweens by the trajectory's duration, so the trajectory must already
 * describe the new flight when it is called. InitTargetGroup supplies the three entries that the
 * first ChangeTarget needs.
 */
#include "game/cameras/main_camera.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/render/render_settings.h"
#include "game/cameras/group_framing_compatibility.h"
#include "game/rally/scene_instance.h"
#include "game/rally/tennis.h"
#include "game/rally/tennis_trajectory.h"

namespace morvik::game {

using engine::rig::GroupComposer;
using engine::rig::TargetGroup;
namespace tw = engine::tween;

namespace {

using TargetArray = TargetGroup::TargetArray;

// Tweens of one field of one entry of an entry array; the array is kept alive by the tween, so a
// tween keeps acting on the array it was built for even after the group has moved on.
tw::TweenRef TweenWeight(TargetArray targets, std::size_t index, float to, float duration) {
  return tw::Tweens::To<float>([targets, index] { return (*targets)[index].weight; },
                               [targets, index](float v) { (*targets)[index].weight = v; }, to, duration);
}

tw::TweenRef TweenRadius(TargetArray targets, std::size_t index, float to, float duration) {
  return tw::Tweens::To<float>([targets, index] { return (*targets)[index].radius; },
                               [targets, index](float v) { (*targets)[index].radius = v; }, to, duration);
}

tw::TweenRef TweenOffset(GroupComposer& composer, engine::Vector3 to, float duration) {
  engine::Ref<GroupComposer> ref(&composer);
  return tw::Tweens::To<engine::Vector3>([ref] { return ref->m_TrackedObjectOffset; },
                                         [ref](engine::Vector3 v) { ref->m_TrackedObjectOffset = v; }, to, duration)
      .SetTarget(&composer);
}

}  // namespace

MainCamera* MainCamera::Instance() { return SceneInstance<MainCamera>::Get(); }

void MainCamera::Awake() { SceneInstance<MainCamera>::Set(this); }

void MainCamera::OnDestroy() { mCameraSequence.Kill(); }

GroupComposer* MainCamera::Composer() const {
  auto* composer = VirtualCamera->GetCameraComponent<GroupComposer>();
  if (!composer) throw engine::MissingReferenceError("The virtual camera has no group composer.");
  return composer;
}

void MainCamera::InitTargetGroup(engine::Ref<engine::Node> first, engine::Ref<engine::Node> second) {
  // Entries are node, weight, radius. The empty first slot puts the two rackets at indices 1 and
  // 2, where ChangeTarget looks for the entries to carry over.
  auto targets = TargetGroup::MakeTargets({{engine::Ref<engine::Node>(), 0, 0}, {first, 1, 1}, {second, 1, 0}});
  TargetGroup->SetTargets(std::move(targets));
}

void MainCamera::ChangeTarget(engine::Ref<engine::Node> nextTarget) {
  const float D = Need(TennisTrajectory::Instance(), "TennisTrajectory").GetDuration();
  engine::Node& ball = Need(Tennis::Instance(), "Tennis").node();

  // The previous sequence keeps running on the array it was built for.
  mCameraSequence = tw::Tweens::Sequence();
  // This is a reference into the group, so its entries must be read before SetTargets below swaps
  // the array.
  const auto& old = TargetGroup->m_Targets;
  if (!old || old->size() < 3) throw std::out_of_range("The camera's target group has fewer than three entries.");
  // After InitTargetGroup(A, B), a call with C gives A, B, C, ball; the next with D gives B, C, D,
  // ball. The ball's old entry is not carried over, so it starts again at full weight.
  auto targets = TargetGroup::MakeTargets(
      {(*old)[1], (*old)[2], {nextTarget, 0, 0}, {engine::Ref<engine::Node>(&ball), cMaxTennisWeight, cTennisRadius}});
  TargetGroup->SetTargets(targets);

  // Everything is inserted at time 0 and so runs side by side: the racket left behind fades out
  // while the new target fades in from weight 0, which moves the framing without a jump.
  mCameraSequence.Insert(0, TweenWeight(targets, 0, 0, D));
  mCameraSequence.Insert(0, TweenWeight(targets, 2, 1, D));
  float margin = Need(GroupFramingCompatibility::Instance(), "GroupFramingCompatibility").GetLeftMargin();
  // Entry 1 is the racket the ball now flies to. Its radius grows to 1 plus the left margin, so a
  // margin of 0.75 gives 1.75.
  mCameraSequence.Insert(0, TweenRadius(targets, 1, margin + 1, D));
  // InCirc changes slowly at first, so the ball keeps most of its weight until late in the flight.
  mCameraSequence.Insert(0, TweenWeight(targets, 3, cMinTennisWeight, D).SetEase(tw::Ease::InCirc));

  GroupComposer& composer = *Composer();
  // Read before the tween moves it, so the way back has a value to return to. For a flight of 1.2
  // s, y takes 0.6 s to reach 1 and 0.6 s to return; x and z stay put.
  engine::Vector3 offset = composer.m_TrackedObjectOffset;
  engine::Ref<GroupComposer> composerRef(&composer);
  mCameraSequence.Insert(0, TweenOffset(composer, {offset.x, 1, offset.z}, D / 2).OnComplete([composerRef, offset, D] {
    // The way back runs on its own, outside the sequence (pausing the follow leaves it be).
    if (GroupComposer* c = composerRef.Get()) TweenOffset(*c, offset, D / 2);
  }));
}

// Holds the latest sequence only; one started by an earlier ChangeTarget is no longer reachable
// through this handle.
void MainCamera::PauseFollow() { mCameraSequence.Pause(); }

void MainCamera::ResumeFollow() { mCameraSequence.Play(); }

void MainCamera::DisableFog() {
  auto& settings = engine::RenderSettings::Current();
  // The settings are looked up on each read and write, so the fade acts on whichever are current
  // at that moment.
  tw::Tweens::To<float>([] { return engine::RenderSettings::Current().fogDensity; },
                        [](float v) { engine::RenderSettings::Current().fogDensity = v; }, 0.f, cDisableFogDuration)
      .SetEase(tw::Ease::InQuad)
      .SetTarget(static_cast<const void*>(&settings));
}

}  // namespace morvik::game
