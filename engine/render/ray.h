// A ray in world space: an origin and a unit direction (cameras hand these to ray casts).
// Value type, no ownership.
#pragma once
#include "engine/math/math.h"

namespace engine {

struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};  // unit length

  Ray() = default;
  Ray(Vector3 o, Vector3 d) : origin(o), direction(math::Normalized(d)) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
