// View-frustum culling for the renderer: the six planes of a camera's view, and the world bend's
// displacement of a bounding sphere, so bent geometry is kept where the shader will draw it.
// Owner: plain values, computed per camera and frame; no state.
#pragma once
#include "engine/math/math.h"

namespace engine {

class BendController;

struct Frustum {
  Vector4 planes[6];  // inside: dot(xyz, p) + w >= 0; xyz unit length

  // From a projection * view matrix (world to clip space).
  static Frustum FromViewProjection(const Matrix4& viewProjection);
  // False only when the sphere lies wholly outside one plane.
  bool Sees(Vector3 center, float radius) const;
};

// The runner bend as seen from one camera (see world_bend.h): where a point is drawn and how
// much further than that any point within `radius` of it may move.
struct BendView {
  bool active = false;
  Vector3 eye{0, 0, 0};
  Vector3 forward{0, 0, 1};  // horizontal, unit
  Vector3 right{1, 0, 0};    // horizontal, unit
  float verticalSize = 0, verticalOffset = 0, horizontalSize = 0, horizontalOffset = 0;

  BendView() = default;
  BendView(const BendController& bend, Vector3 eye, Vector3 forward, Vector3 right);
  // The bent centre, and in `radius` the sphere's radius grown by the bend's spread across it.
  Vector3 Apply(Vector3 center, float& radius) const;
};

}  // namespace engine
