// Vector extensions of the curve toolkit: the mirror image of a point in a plane.
// Static helpers, no ownership.
#pragma once
#include "engine/math/math.h"
#include "kit/motion/plane.h"

namespace morvik::kit {

class Vector3Ex {
 public:
  // The reflection of `point` in `plane`; `point` itself when it lies on the plane or the plane's
  // normal is zero; (0, 0, 0) after a reported failure.
  static engine::Vector3 GetMirrorPoint(engine::Vector3 point, const Plane& plane);
};

}  // namespace morvik::kit
