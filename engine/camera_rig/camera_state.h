// What a virtual camera produces each frame: a lens and a pose, built stage by stage (body places
// the camera, aim turns it), plus the blend of two such states.
// Owner: plain values; nothing is owned.
#pragma once
#include "engine/math/math.h"

namespace engine {
class Camera;
}

namespace engine::rig {

struct LensSettings {
  float FieldOfView = 60;       // vertical, degrees (perspective)
  float OrthographicSize = 5;   // half the view's height, world units (orthographic)
  float NearClipPlane = 0.3f;   // world units
  float FarClipPlane = 1000;    // world units
  // Filled in by the brain from its output camera before the pipeline runs; stages read them.
  bool Orthographic = false;
  float Aspect = 9.f / 16.f;    // width over height

  static LensSettings FromCamera(const Camera& camera);
  static LensSettings Lerp(const LensSettings& a, const LensSettings& b, float t);
};

// The pipeline's stages, in the order they run.
enum class CameraStage { Body = 0, Aim = 1, Noise = 2, Finalize = 3 };

struct CameraState {
  LensSettings Lens;
  Vector3 ReferenceUp = math::kUp;
  // The point the aim stage looks at (world units); valid when HasLookAt.
  Vector3 ReferenceLookAt{0, 0, 0};
  bool HasLookAt = false;
  // The pose the stages build; corrections are added after (extensions may use either).
  Vector3 RawPosition{0, 0, 0};
  Quaternion RawOrientation = math::Identity();
  Vector3 PositionCorrection{0, 0, 0};
  Quaternion OrientationCorrection = math::Identity();

  Vector3 FinalPosition() const { return RawPosition + PositionCorrection; }
  Quaternion FinalOrientation() const { return RawOrientation * OrientationCorrection; }

  // From a (t = 0) to b (t = 1): positions and lenses linearly, orientations spherically.
  static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

// The fraction of the remaining distance that damping of `damping` seconds covers in `deltaTime`:
// about 99% after `damping` seconds; 1 (no damping) when damping <= 0 or deltaTime < 0.
float DampFraction(float damping, float deltaTime);

}  // namespace engine::rig
