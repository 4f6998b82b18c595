/*
 * Reflects a point by stepping through its closest point on the plane, twice the distance: 3 above
 * lands 3 below.
 */
#include "kit/motion/vector3_ex.h"

#include <cmath>

#include "essential/analytics.h"

namespace morvik::kit {

engine::Vector3 Vector3Ex::GetMirrorPoint(engine::Vector3 point, const Plane& plane) {
  engine::Vector3 result{0, 0, 0};
  essential::Guarded([&] {
    float d = std::fabs(plane.SignedDistance(point));
    engine::Vector3 toPlane = plane.ClosestPoint(point) - point;
    float len = glm::length(toPlane);
    // The threshold keeps a near-zero length out of the division.
    result = len > 1e-5f ? point + 2.f * d * toPlane / len : point;
  });
  return result;
}

}  // namespace morvik::kit
