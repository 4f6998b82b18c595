/*
 * Turns a distance along a curve into a position and rotation, and lists a curve's points with
 * closed loops joined up.
 */
#include "kit/motion/curve_utility.h"

#include "essential/analytics.h"

namespace morvik::kit {

engine::Vector3 CurveUtility::CalcPositionAndRotation(const engine::CurveMath* curveMath, float distance,
                                                      engine::Quaternion& rotation, engine::Vector3 offsetAngle) {
  engine::Vector3 position{0, 0, 0};
  rotation = engine::math::Identity();
  engine::Ref<engine::CurveMath> math(const_cast<engine::CurveMath*>(curveMath));
  // Written as a negation so that NaN, which fails every comparison, is rejected too.
  if (!math || !(distance >= 0)) return position;
  essential::Guarded([&] {
    engine::Vector3 tangent;
    engine::Vector3 p = math->CalcPositionAndTangentByDistance(distance, tangent);
    engine::Quaternion r = engine::math::LookRotation(tangent, engine::math::kUp) * engine::math::Euler(offsetAngle);
    // Assigned only once both values are computed, so a failure earlier in the block leaves the
    // zero position and identity rotation.
    position = p;
    rotation = r;
  });
  return position;
}

std::vector<engine::CurvePoint> CurveUtility::GetCurvePoints(const engine::Curve* curve) {
  engine::Ref<engine::Curve> ref(const_cast<engine::Curve*>(curve));
  if (!ref) return {};
  std::vector<engine::CurvePoint> points(ref->points().begin(), ref->points().end());
  if (ref->closed() && !points.empty()) points.push_back(points.front());
  return points;
}

}  // namespace morvik::kit
