/*
 * Implements two pipeline stages: Transposer places the camera at an offset from its follow
 * target, and GroupComposer turns it towards the look-at point, first moving or zooming it to
 * frame a target group. GroupComposer starts from the RawPosition already in the state, so the
 * body stage has to run before it. Both ease from values remembered from their last update, and a
 * negative deltaTime or a missing history makes them snap. Losing the target clears that history,
 * so the next target is not eased in from an old pose.
 */
#include "engine/camera_rig/stages.h"

#include <algorithm>
#include <cmath>

namespace engine::rig {

namespace {

// Heading about the world's up axis and pitch (positive looks down) of a direction, degrees.
void YawPitch(Vector3 forward, float& yaw, float& pitch) {
  Vector3 f = math::Normalized(forward);
  yaw = std::atan2(f.x, f.z) * math::kRad2Deg;
  // Rounding can push a unit vector's y just past 1, where asin would return NaN.
  pitch = -std::asin(math::Clamp(f.y, -1.f, 1.f)) * math::kRad2Deg;
}

// Gives the signed short way round, within 180 degrees: from 350 to 10 is 20, and from 10 to 350
// is -20.
float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  return d;
}

// The shortest rotation taking direction a to direction b (both unit, not opposite).
Quaternion FromToRotation(Vector3 a, Vector3 b) {
  // The cross product carries the sine and 1 + dot the cosine plus one; normalised, they form the
  // half-angle quaternion without any trigonometry. Opposite vectors would give zero length.
  Vector3 c = glm::cross(a, b);
  return glm::normalize(Quaternion(1 + glm::dot(a, b), c.x, c.y, c.z));
}

float Damp(float previous, float target, float damping, float deltaTime) {
  return previous + (target - previous) * DampFraction(damping, deltaTime);
}

}  // namespace

void Transposer::MutateCameraState(VirtualCamera& vcam, CameraState& state, float deltaTime) {
  Node* follow = vcam.m_Follow.Get();
  if (!follow) {
    has_previous_ = false;
    return;
  }
  // Following what the camera also looks at: the point the pipeline worked out for it this update
  // (nothing changes between that and the body stage), rather than working it out again.
  const Vector3 tracked = state.HasLookAt && follow == vcam.m_LookAt.Get() ? state.ReferenceLookAt : TrackedPoint(*follow);
  Vector3 desired = tracked + m_FollowOffset;
  Vector3 p = desired;
  // Each world axis is damped separately, so height can lag more than sideways movement.
  if (deltaTime >= 0 && has_previous_) {
    p.x = Damp(previous_.x, desired.x, m_XDamping, deltaTime);
    p.y = Damp(previous_.y, desired.y, m_YDamping, deltaTime);
    p.z = Damp(previous_.z, desired.z, m_ZDamping, deltaTime);
  }
  previous_ = p;
  has_previous_ = true;
  state.RawPosition = p;
}

TargetGroup* GroupComposer::FramedGroup() const {
  Node* target = LookAtTarget();
  return target ? target->GetComponent<TargetGroup>() : nullptr;
}

// Measures the group in the space of a camera at cameraPosition that looks at its centre. height
// is the view height that makes the group fill framingSize of the screen: a 4 by 3 group at aspect
// 2 needs max(2, 3) = 3, and a framingSize of 0.5 doubles that to 6. distance runs to the group's
// near face, so a centre at depth 10 with extent 2 gives 8.
GroupComposer::Framing GroupComposer::MeasureGroup(const TargetGroup& group, Vector3 cameraPosition, Vector3 up,
                                                   float aspect, FramingMode mode, float framingSize) {
  Framing f;
  f.center = group.BoundingBox().center;
  Matrix4 cameraToWorld = glm::mat4_cast(math::LookRotation(f.center - cameraPosition, up));
  cameraToWorld[3] = Vector4(cameraPosition, 1);
  Bounds view = group.ViewSpaceBoundingBox(glm::inverse(cameraToWorld));
  Vector3 size = view.size();
  float a = aspect > 0 ? aspect : 1.f;
  switch (mode) {
    case FramingMode::Horizontal:
      f.height = size.x / a;
      break;
    case FramingMode::Vertical:
      f.height = size.y;
      break;
    case FramingMode::HorizontalAndVertical:
      f.height = std::max(size.x / a, size.y);
      break;
  }
  f.height /= std::max(framingSize, 0.01f);
  f.distance = std::max(view.center.z - view.extents.z, 0.01f);
  return f;
}

void GroupComposer::MutateCameraState(VirtualCamera& /*vcam*/, CameraState& state, float deltaTime) {
  if (!state.HasLookAt) {
    has_previous_ = false;
    has_framing_ = false;
    return;
  }
  bool snap = deltaTime < 0 || !has_previous_;
  float dt = snap ? -1.f : deltaTime;
  Vector3 position = state.RawPosition;
  TargetGroup* group = FramedGroup();

  if (group && !group->IsEmpty()) {
    // The first framing of a group snaps: the damped values hold nothing yet (an empty group, or
    // none, leaves them unset), and easing in from them would zoom through the scene.
    const bool snapFraming = snap || !has_framing_;
    if (snapFraming && !snap) dt = -1.f;
    has_framing_ = true;
    Framing fr = MeasureGroup(*group, position, state.ReferenceUp, state.Lens.Aspect, m_FramingMode,
                              m_GroupFramingSize);
    if (m_AdjustmentMode != AdjustmentMode::ZoomOnly && !state.Lens.Orthographic) {
      // DollyThenZoom moves as if the lens were at its widest, and leaves the remaining fit to the
      // zoom below.
      float fov = m_AdjustmentMode == AdjustmentMode::DollyThenZoom ? m_MaximumFOV : state.Lens.FieldOfView;
      // The distance at which the view is fr.height tall: a height of 6 at 90 degrees gives 3.
      float wanted = fr.height * 0.5f / std::tan(math::Clamp(fov, 1.f, 179.f) * 0.5f * math::kDeg2Rad);
      float dolly = math::Clamp(fr.distance - wanted, -m_MaxDollyOut, m_MaxDollyIn);
      float toCentre = math::Distance(position, fr.center);
      float kept = math::Clamp(toCentre - dolly, m_MinimumDistance, m_MaximumDistance);
      // Worked out again from the clamped distance to the centre, so the limits hold for the
      // target before it is damped. Positive values move towards the group.
      dolly = toCentre - kept;
      dolly = snapFraming ? dolly : Damp(previous_dolly_, dolly, m_FrameDamping, dt);
      previous_dolly_ = dolly;
      position += math::Normalized(fr.center - position) * dolly;
      // The zoom below must fit the group from where the dolly left the camera.
      fr.distance = std::max(fr.distance - dolly, 0.01f);
    }
    if (m_AdjustmentMode != AdjustmentMode::DollyOnly) {
      if (state.Lens.Orthographic) {
        float size = math::Clamp(fr.height * 0.5f, m_MinimumOrthoSize, m_MaximumOrthoSize);
        size = snapFraming ? size : Damp(previous_ortho_, size, m_FrameDamping, dt);
        previous_ortho_ = size;
        state.Lens.OrthographicSize = size;
      } else {
        float fov = 2 * std::atan(fr.height * 0.5f / fr.distance) * math::kRad2Deg;
        fov = math::Clamp(fov, m_MinimumFOV, m_MaximumFOV);
        fov = snapFraming ? fov : Damp(previous_fov_, fov, m_FrameDamping, dt);
        previous_fov_ = fov;
        state.Lens.FieldOfView = fov;
      }
    }
    state.RawPosition = position;
    // A first framing snaps only the dolly and zoom; the aim below goes back to its normal
    // damping.
    dt = snap ? -1.f : deltaTime;
  }

  Vector3 aim = state.ReferenceLookAt + m_TrackedObjectOffset;
  Vector3 dir = aim - position;
  // With the aim point on the camera there is no direction to look in, so the orientation stays as
  // it came, while the framing changes above are kept.
  if (math::Magnitude(dir) < math::kEpsilon) return;
  Quaternion look = math::LookRotation(dir, state.ReferenceUp);
  if (!state.Lens.Orthographic && (m_ScreenX != 0.5f || m_ScreenY != 0.5f)) {
    // Turn so that the aim point sits at the screen position rather than the centre.
    float tanV = std::tan(math::Clamp(state.Lens.FieldOfView, 1.f, 179.f) * 0.5f * math::kDeg2Rad);
    Vector3 onScreen = glm::normalize(Vector3{(2 * m_ScreenX - 1) * tanV * state.Lens.Aspect, (2 * m_ScreenY - 1) * tanV, 1});
    // Applied first, in camera space, this turns the onScreen direction onto forward, which look
    // then points at the target; the target therefore appears at the chosen screen position.
    look = look * FromToRotation(onScreen, math::kForward);
  }
  float yaw = 0, pitch = 0;
  YawPitch(look * math::kForward, yaw, pitch);
  if (!snap) {
    // Easing along the short way takes 170 to -170 through 20 degrees instead of back through 340.
    // Pitch stays within 90 degrees of level and needs no such wrap.
    yaw = previous_yaw_ + DeltaAngle(previous_yaw_, yaw) * DampFraction(m_HorizontalDamping, dt);
    pitch = Damp(previous_pitch_, pitch, m_VerticalDamping, dt);
  }
  previous_yaw_ = yaw;
  previous_pitch_ = pitch;
  has_previous_ = true;
  // Rebuilding from yaw and pitch alone drops any roll the screen offset brought in.
  state.RawOrientation = math::Euler(pitch, yaw, 0);
}

}  // namespace engine::rig
