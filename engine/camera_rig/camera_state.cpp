/*
 * Reads a camera's lens into a plain value, mixes two lenses or two whole states for a blend, and
 * turns a damping time into the fraction to cover in one step.
 */
#include "engine/camera_rig/camera_state.h"

#include <cmath>

#include "engine/render/camera.h"

namespace engine::rig {

LensSettings LensSettings::FromCamera(const Camera& camera) {
  LensSettings l;
  l.FieldOfView = camera.fieldOfView;
  l.OrthographicSize = camera.orthographicSize;
  l.NearClipPlane = camera.nearClipPlane;
  l.FarClipPlane = camera.farClipPlane;
  l.Orthographic = camera.orthographic;
  l.Aspect = camera.aspect();
  return l;
}

LensSettings LensSettings::Lerp(const LensSettings& a, const LensSettings& b, float t) {
  // Starts from b because Orthographic and Aspect are not mixed; they come from the incoming side.
  LensSettings l = b;
  l.FieldOfView = math::Lerp(a.FieldOfView, b.FieldOfView, t);
  l.OrthographicSize = math::Lerp(a.OrthographicSize, b.OrthographicSize, t);
  l.NearClipPlane = math::Lerp(a.NearClipPlane, b.NearClipPlane, t);
  l.FarClipPlane = math::Lerp(a.FarClipPlane, b.FarClipPlane, t);
  return l;
}

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
  CameraState s;
  s.Lens = LensSettings::Lerp(a.Lens, b.Lens, t);
  s.ReferenceUp = b.ReferenceUp;
  s.HasLookAt = a.HasLookAt || b.HasLookAt;
  if (a.HasLookAt && b.HasLookAt) {
    s.ReferenceLookAt = math::Lerp(a.ReferenceLookAt, b.ReferenceLookAt, t);
  } else {
    s.ReferenceLookAt = b.HasLookAt ? b.ReferenceLookAt : a.ReferenceLookAt;
  }
  // The corrections are folded into the raw pose and stay neutral in the result, so FinalPosition
  // and FinalOrientation don't apply them twice.
  s.RawPosition = math::Lerp(a.FinalPosition(), b.FinalPosition(), t);
  s.RawOrientation = math::Slerp(a.FinalOrientation(), b.FinalOrientation(), t);
  return s;
}

float DampFraction(float damping, float deltaTime) {
  if (damping <= 0 || deltaTime < 0) return 1;
  // ln(100): 1% of the distance is left after `damping` seconds.
  constexpr float kLn100 = 4.605170186f;
  // Exponential, so the step size doesn't matter: with damping 1, a step of 0.5 covers 90%, and
  // two leave 1%, as one step of 1 does.
  return 1 - std::exp(-kLn100 * deltaTime / damping);
}

}  // namespace engine::rig
