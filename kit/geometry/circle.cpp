/*
 * Finds a point on a circle by adding cosine and sine to the two coordinates the axis leaves free.
 */
#include "kit/geometry/circle.h"

#include <cmath>

namespace morvik::kit {

bool SameVector(engine::Vector3 a, engine::Vector3 b) {
  engine::Vector3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

engine::Vector3 Circle::GetPoint(engine::Vector3 center, float radius, float degrees, engine::Vector3 axis) {
  // Written as a negation so that a NaN radius gives the centre too.
  if (!(radius > 0)) return center;
  float rad = degrees * engine::math::kDeg2Rad;
  float c = std::cos(rad) * radius;
  float s = std::sin(rad) * radius;
  // Degree 0 lies towards +x for forward and up, but towards +y for right.
  if (SameVector(axis, engine::math::kForward)) return {center.x + c, center.y + s, center.z};
  if (SameVector(axis, engine::math::kUp)) return {center.x + c, center.y, center.z + s};
  if (SameVector(axis, engine::math::kRight)) return {center.x, center.y + c, center.z + s};
  return center;
}

}  // namespace morvik::kit
