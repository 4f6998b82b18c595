/*
 * Turns a view-projection matrix into six inward-facing planes and tests bounding spheres against
 * them. For a bent world, BendView first shifts a sphere's centre and widens its radius, so the
 * result can go through the same plane test.
 */
#include "engine/render/culling.h"

#include <algorithm>

#include "engine/render/world_bend.h"

namespace engine {

Frustum Frustum::FromViewProjection(const Matrix4& m) {
  // Rows of the matrix (glm is column-major: m[col][row]).
  auto row = [&](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  // A clip-space point is inside when -w <= x, y, z <= w; each inequality becomes one plane, in
  // the order left, right, bottom, top, near, far.
  Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) {
    float len = glm::length(Vector3(raw[i]));
    // A plane without a direction becomes one at constant distance 1, which rejects no sphere.
    f.planes[i] = len > 0 ? raw[i] / len : Vector4(0, 0, 0, 1);
  }
  return f;
}

bool Frustum::Sees(Vector3 c, float r) const {
  for (const Vector4& p : planes)
    if (glm::dot(Vector3(p), c) + p.w < -r) return false;
  return true;
}

BendView::BendView(const BendController& bend, Vector3 e, Vector3 f, Vector3 r)
    : active(true),
      eye(e),
      forward(f),
      right(r),
      verticalSize(bend.verticalSize),
      verticalOffset(bend.verticalOffset),
      horizontalSize(bend.horizontalSize),
      horizontalOffset(bend.horizontalOffset) {}

Vector3 BendView::Apply(Vector3 c, float& radius) const {
  if (!active) return c;
  float d = glm::dot(c - eye, forward);
  auto fall = [](float size, float offset, float at) {
    // Nothing bends up to the offset, then the shift grows with the square: size 0.01 and offset
    // 10 give 0 at distance 8 and 1 at 20.
    float x = std::max(0.f, at - offset);
    return size * x * x;
  };
  float v = fall(verticalSize, verticalOffset, d), h = fall(horizontalSize, horizontalOffset, d);
  // The displacement grows with distance, so the far side of the sphere moves the most.
  radius += std::abs(fall(verticalSize, verticalOffset, d + radius) - v) +
            std::abs(fall(horizontalSize, horizontalOffset, d + radius) - h);
  return c + Vector3(0, -v, 0) + right * h;
}

}  // namespace engine
