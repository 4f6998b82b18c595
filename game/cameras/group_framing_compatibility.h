// Adapts the play camera's group composer to the screen: a wider maximum field of view on tall
// screens, and margins left and right of the outermost targets on screens wider than 9:16.
// Owner: a component on the virtual camera's node; it holds handles to the group and the output
// camera and shares the group's entry array it saw last (only to notice a new one).
#pragma once
#include "engine/camera_rig/stages.h"
#include "engine/camera_rig/target_group.h"
#include "engine/core/component.h"
#include "engine/render/camera.h"

namespace morvik::game {

class GroupFramingCompatibility : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  // The scene's instance (the last created); none once it is destroyed.
  static GroupFramingCompatibility* Instance();

  float iPhoneXFOV = 70;        // degrees, for the tallest screens
  float LeftMarginRatio = 1;    // share of the extra screen width given as margin on each side
  float RightMarginRatio = 1;

  // World units: half the extra screen width times the side's ratio (0 on 9:16 or narrower).
  float GetLeftMargin() const;
  float GetRightMargin() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  bool KeepsMargins() const { return mKeepiPadMargin; }

 private:
  void KeepMargin();

  bool mKeepiPadMargin = false;
  engine::Ref<engine::rig::TargetGroup> mTargetGroup;
  engine::rig::TargetGroup::TargetArray mTargets;
  engine::Ref<engine::Camera> mCamera;
};

}  // namespace morvik::game
