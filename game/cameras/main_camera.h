// The play camera's steering: keeps the working racket, the next racket and the ball in the
// camera's target group and, after each hit, shifts the group one racket ahead with tweens timed
// to the new flight; it can pause that shift and fade the fog out.
// Owner: one component per level scene; it holds handles to the rig's virtual camera and target
// group and owns its latest tween sequence (killed when it is destroyed).
#pragma once
#include "engine/camera_rig/stages.h"
#include "engine/camera_rig/target_group.h"
#include "engine/camera_rig/virtual_camera.h"
#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/tween/tween.h"

namespace morvik::game {

class MainCamera : public engine::Component {
 public:
  static constexpr float cMinTennisWeight = 0.8f;
  static constexpr float cMaxTennisWeight = 1.0f;
  static constexpr float cTennisRadius = 0.2f;       // world units
  static constexpr float cDisableFogDuration = 2.0f;  // seconds

  // The scene's main camera (the last created); none once it is destroyed.
  static MainCamera* Instance();

  // Set in the scene: the play camera (its group composer is tweened) and the group it frames.
  engine::Ref<engine::rig::VirtualCamera> VirtualCamera;
  engine::Ref<engine::rig::TargetGroup> TargetGroup;

  void Awake() override;
  void OnDestroy() override;

  // The group becomes (none, 0, 0), (first, 1, 1), (second, 1, 0).
  void InitTargetGroup(engine::Ref<engine::Node> first, engine::Ref<engine::Node> second);
  // Shifts the group one target ahead over the new flight's time.
  void ChangeTarget(engine::Ref<engine::Node> nextTarget);
  void PauseFollow();
  void ResumeFollow();
  // Fades the fog density to 0 over cDisableFogDuration seconds.
  void DisableFog();

  engine::tween::SequenceRef CameraSequence() const { return mCameraSequence; }

 private:
  engine::rig::GroupComposer* Composer() const;
  engine::tween::SequenceRef mCameraSequence;
};

}  // namespace morvik::game
