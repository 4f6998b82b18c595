/*
 * Fits the virtual camera's framing to the screen shape. Start sets the composer's field-of-view
 * limit and, when a margin ratio is positive, remembers the target group and its current entry
 * array. Update compares that array with the group's each frame, and a replaced one sends it
 * through KeepMargin, which enlarges the radius of the leftmost and rightmost targets. MainCamera
 * hands the group a new array in InitTargetGroup and ChangeTarget, and that is what sets the
 * widening off.
 */
#include "game/cameras/group_framing_compatibility.h"

#include <limits>

#include "engine/camera_rig/camera_brain.h"
#include "engine/core/node.h"
#include "essential/analytics.h"
#include "essential/screen/screen_compatibility.h"
#include "game/rally/scene_instance.h"

namespace morvik::game {

using engine::rig::GroupComposer;
using engine::rig::TargetGroup;
using essential::ScreenCompatibility;

namespace {
constexpr float cStandardFOV = 60;  // degrees on 9:16 screens and wider
float Round3(float v) { return engine::math::RoundDigits(v, 3); }
}  // namespace

GroupFramingCompatibility* GroupFramingCompatibility::Instance() {
  return game::SceneInstance<GroupFramingCompatibility>::Get();
}

float GroupFramingCompatibility::GetLeftMargin() const {
  return ScreenCompatibility::GetWorldWidthRedundancy() * 0.5f * LeftMarginRatio;
}

float GroupFramingCompatibility::GetRightMargin() const {
  return ScreenCompatibility::GetWorldWidthRedundancy() * 0.5f * RightMarginRatio;
}

void GroupFramingCompatibility::Awake() { game::SceneInstance<GroupFramingCompatibility>::Set(this); }

void GroupFramingCompatibility::OnDestroy() { mKeepiPadMargin = false; }

void GroupFramingCompatibility::Start() {
  essential::GuardedToSdk([&] {
    auto* vcam = GetComponent<engine::rig::VirtualCamera>();
    GroupComposer* composer = vcam ? vcam->GetCameraComponent<GroupComposer>() : nullptr;
    if (composer) composer->m_MaximumFOV = ScreenCompatibility::GetFOV(iPhoneXFOV, cStandardFOV);

    // The field of view is already set here, so it adapts even with both margins off. Ratios are
    // rounded to three digits first: 0.0004 counts as 0.
    if (Round3(LeftMarginRatio) <= 0 && Round3(RightMarginRatio) <= 0) return;
    if (!composer) throw engine::MissingReferenceError("GroupFramingCompatibility: the virtual camera has no group composer.");
    // The follow target is preferred and the look-at target is the fallback. If neither carries a
    // target group, there is nothing to widen and Update stays idle.
    engine::Node* target = composer->FollowTarget();
    if (!target) target = composer->LookAtTarget();
    TargetGroup* group = target ? target->GetComponent<TargetGroup>() : nullptr;
    if (!group) return;
    mTargetGroup = group;
    mTargets = group->m_Targets;
    engine::rig::CameraBrain* brain = vcam->Brain();
    engine::Camera* output = brain ? brain->OutputCamera() : nullptr;
    if (!output) throw engine::MissingReferenceError("GroupFramingCompatibility: no camera brain shows the virtual camera.");
    mCamera = output;
    // Set last, so an early return or a throw above leaves Update switched off.
    mKeepiPadMargin = true;
  });
}

void GroupFramingCompatibility::Update() {
  if (!mKeepiPadMargin) return;
  essential::GuardedToSdk([&] {
    TargetGroup* group = mTargetGroup.Get();
    if (!group) {
      mKeepiPadMargin = false;  // report a lost group once, not every frame
      throw engine::MissingReferenceError("GroupFramingCompatibility: the target group has been destroyed.");
    }
    // Notices a replaced array, not edits to the same one, so the radii KeepMargin writes in place
    // do not set it off again.
    if (group->m_Targets == mTargets) return;
    // Remembered first, so a failure below is reported once per array rather than every frame.
    mTargets = group->m_Targets;
    KeepMargin();
  });
}

void GroupFramingCompatibility::KeepMargin() {
  TargetGroup& group = *mTargetGroup;
  if (!group.m_Targets) return;
  auto& targets = *group.m_Targets;
  engine::Camera& camera = *mCamera;
  int left = -1, right = -1;
  float minX = std::numeric_limits<float>::infinity(), maxX = -std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < targets.size(); ++i) {
    engine::Node* n = targets[i].target.Get();
    if (!n) continue;
    // Outermost is judged in screen space, as the output camera sees the targets, not by world x.
    float x = camera.WorldToScreenPoint(n->position()).x;
    if (x < minX) {
      minX = x;
      left = static_cast<int>(i);
    }
    if (x > maxX) {
      maxX = x;
      right = static_cast<int>(i);
    }
  }
  // With one live target, or all at the same screen x, both indices are equal and no side is
  // widened.
  if (left < 0 || right < 0 || left == right) return;
  float w = ScreenCompatibility::GetWorldWidthRedundancy() * 0.5f;
  if (w <= 0) return;
  auto widen = [&](int index, float ratio) {
    TargetGroup::Target entry = targets[static_cast<std::size_t>(index)];
    // With 4 extra world units of width, w is 2; a ratio of 0.5 then turns a radius of 1 into 2.
    entry.radius += w * ratio;
    int member = group.FindMember(entry.target.Get());
    if (member >= 0) targets[static_cast<std::size_t>(member)] = entry;
  };
  if (Round3(LeftMarginRatio) > 0) widen(left, LeftMarginRatio);
  if (Round3(RightMarginRatio) > 0) widen(right, RightMarginRatio);
}

}  // namespace morvik::game
