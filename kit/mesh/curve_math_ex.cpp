/*
 * Holds the parts of curve layout that need no template type: the null check before a routine
 * starts, the turn of an axis and angle into Euler angles, and the placing of one node along a
 * curve.
 */
#include "kit/mesh/curve_math_ex.h"

#include "engine/core/object.h"

namespace morvik::kit {

engine::CurveMath& CurveMathEx::Required(engine::CurveMath* math) {
  engine::Ref<engine::CurveMath> ref(math);
  return *ref;  // an empty handle throws the missing-reference error, reported by the caller's guard
}

engine::Vector3 CurveMathEx::SurroundEulerAngle(engine::Vector3 centerAxis, float centerAngle) {
  if (centerAxis == engine::math::kForward) return {0, 0, centerAngle};
  if (centerAxis == engine::math::kRight) return {centerAngle, 0, 0};
  if (centerAxis == engine::math::kUp) return {0, centerAngle, 0};
  // An axis other than the three above, a negated one included, gives no rotation, whatever the
  // angle.
  return {0, 0, 0};
}

void CurveMathEx::SetDistanceAlongCurve(engine::Node* trans, const engine::CurveMath* curveMath, float distance,
                                        engine::Vector3 offsetAngle) {
  essential::Guarded([&] {
    engine::Ref<engine::Node> node(trans);
    engine::Ref<engine::CurveMath> math(const_cast<engine::CurveMath*>(curveMath));
    // Both handles are dereferenced before anything is written, so a missing node or curve raises
    // its error inside the guard and leaves the node unchanged.
    engine::Node& target = *node;
    engine::CurveMath& curve = *math;
    engine::Quaternion rotation;
    const engine::Vector3 position = CurveUtility::CalcPositionAndRotation(&curve, distance, rotation, offsetAngle);
    target.SetPositionAndRotation(position, rotation);
    target.SetLocalScale({1, 1, 1});
  });
}

}  // namespace morvik::kit
