// Curve helpers: the pose at a distance along a curve, and a curve's points in order.
// Static helpers, no ownership; the curve components are only read.
#pragma once
#include <vector>

#include "engine/curve/curve.h"
#include "engine/curve/curve_math.h"
#include "engine/math/math.h"

namespace morvik::kit {

class CurveUtility {
 public:
  // World position at `distance` (world units) along the curve, and in `rotation` the look
  // rotation along the curve's tangent there with world up, turned further by the Euler angles
  // `offsetAngle` (degrees) in that frame. (0, 0, 0) and identity when the curve is missing or
  // `distance` is negative or not a number.
  static engine::Vector3 CalcPositionAndRotation(const engine::CurveMath* curveMath, float distance,
                                                 engine::Quaternion& rotation,
                                                 engine::Vector3 offsetAngle = {0, 0, 0});
  // The curve's points in order, the first repeated at the end when the curve is closed; empty
  // when the curve is missing.
  static std::vector<engine::CurvePoint> GetCurvePoints(const engine::Curve* curve);
};

}  // namespace morvik::kit
