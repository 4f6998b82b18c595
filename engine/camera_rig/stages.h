// The pipeline stages: a body that follows a target at an offset, and a group composer that aims
// at a target group and sizes the frame to it (zoom, dolly or both, within limits).
// Owner: components on the virtual camera's node; they keep only their own damping memory.
#pragma once
#include "engine/camera_rig/target_group.h"
#include "engine/camera_rig/virtual_camera.h"

namespace engine::rig {

// Body: stays at the follow target's tracked point plus a world-space offset, damped per axis.
// Without a follow target the camera stays where its node is.
class Transposer : public CameraStageComponent {
 public:
  Vector3 m_FollowOffset{0, 6, -10};  // world units
  float m_XDamping = 1, m_YDamping = 1, m_ZDamping = 1;  // seconds to settle on each axis

  CameraStage Stage() const override { return CameraStage::Body; }
  void MutateCameraState(VirtualCamera& vcam, CameraState& state, float deltaTime) override;

 private:
  Vector3 previous_{0, 0, 0};
  bool has_previous_ = false;
};

enum class FramingMode { Horizontal, Vertical, HorizontalAndVertical };
enum class AdjustmentMode { ZoomOnly, DollyOnly, DollyThenZoom };

// Aim: turns the camera towards the look-at target's group (its box centre plus
// m_TrackedObjectOffset), placing that point at (m_ScreenX, m_ScreenY) of the screen, and adjusts
// the frame so the group fills m_GroupFramingSize of it. A look-at target without a group is aimed
// at, not framed.
class GroupComposer : public CameraStageComponent {
 public:
  Vector3 m_TrackedObjectOffset{0, 0, 0};  // world units, added to the group's centre
  float m_ScreenX = 0.5f, m_ScreenY = 0.5f;  // 0..1 across the screen, 0.5 = centre
  float m_HorizontalDamping = 0.5f, m_VerticalDamping = 0.5f;  // seconds (aim)

  float m_GroupFramingSize = 0.8f;  // share of the screen the group fills
  FramingMode m_FramingMode = FramingMode::HorizontalAndVertical;
  float m_FrameDamping = 2;  // seconds (zoom and dolly)
  AdjustmentMode m_AdjustmentMode = AdjustmentMode::ZoomOnly;
  float m_MaxDollyIn = 5000, m_MaxDollyOut = 5000;       // world units
  float m_MinimumDistance = 1, m_MaximumDistance = 5000;  // camera to group centre, world units
  float m_MinimumFOV = 3, m_MaximumFOV = 60;              // degrees
  float m_MinimumOrthoSize = 1, m_MaximumOrthoSize = 5000;  // world units

  CameraStage Stage() const override { return CameraStage::Aim; }
  void MutateCameraState(VirtualCamera& vcam, CameraState& state, float deltaTime) override;

  // The group on the look-at target, or null.
  TargetGroup* FramedGroup() const;
  // The world-space height the frame needs to show the group at its framing size, and the
  // distance from the camera to the group's near face, for a camera at `cameraPosition` looking
  // at the group's centre.
  struct Framing {
    float height = 0;
    float distance = 0;
    Vector3 center{0, 0, 0};
  };
  static Framing MeasureGroup(const TargetGroup& group, Vector3 cameraPosition, Vector3 up, float aspect,
                              FramingMode mode, float framingSize);

 private:
  float previous_fov_ = 0;
  float previous_ortho_ = 0;
  float previous_dolly_ = 0;
  float previous_yaw_ = 0, previous_pitch_ = 0;
  bool has_previous_ = false;
  bool has_framing_ = false;  // the framing values above hold a framed group
};

}  // namespace engine::rig
