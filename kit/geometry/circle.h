// Points on circles about one of the three world axes. Static helpers, no state.
#pragma once
#include "engine/math/math.h"

namespace morvik::kit {

class Circle {
 public:
  // The point at `degrees` on the circle of `radius` around `center` in the plane normal to
  // `axis` (forward, up or right). Any other axis, or a radius that is not positive, gives the
  // centre.
  static engine::Vector3 GetPoint(engine::Vector3 center, float radius, float degrees, engine::Vector3 axis);
};

// Vector equality as the engine compares vectors: squared distance below 1e-10.
bool SameVector(engine::Vector3 a, engine::Vector3 b);

}  // namespace morvik::kit
