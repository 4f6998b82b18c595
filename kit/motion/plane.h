// A plane as a unit normal and a constant: the points x with normal·x = constant.
// Value type, no ownership.
#pragma once
#include "engine/math/math.h"

namespace morvik::kit {

struct Plane {
  engine::Vector3 normal{0, 1, 0};
  float constant = 0;  // world units along the normal

  Plane() = default;
  // `normal` is normalised here (a zero vector stays zero).
  Plane(engine::Vector3 n, float c) : normal(engine::math::Normalized(n)), constant(c) {}
  // The plane through three points; three points on one line give a zero normal.
  static Plane Through(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2) {
    Plane p;
    p.normal = engine::math::Normalized(engine::math::Cross(p1 - p0, p2 - p0));
    p.constant = engine::math::Dot(p.normal, p0);
    return p;
  }
  // Signed distance of `point` from the plane, world units (positive on the normal's side).
  float SignedDistance(engine::Vector3 point) const { return engine::math::Dot(normal, point) - constant; }
  engine::Vector3 ClosestPoint(engine::Vector3 point) const { return point - normal * SignedDistance(point); }
};

}  // namespace morvik::kit
