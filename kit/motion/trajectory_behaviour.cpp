/*
 * Shapes a curve into a three-point arc and sends a node along it. Init writes the points, with
 * GetTop choosing the peak, and Move then reads the resulting length to turn a speed into a
 * duration. The record Move stores is what StopMove acts on, so it reaches the latest move.
 */
#include "kit/motion/trajectory_behaviour.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/node.h"
#include "essential/analytics.h"

namespace morvik::kit {
using essential::Analytics;
using essential::Guarded;

void TrajectoryBehaviour::Awake() { EnsureCurveMath(); }

// A reference set beforehand is kept. Init calls this too, so it can run before Awake; Move does
// not, and requires the reference to be there.
void TrajectoryBehaviour::EnsureCurveMath() {
  // Our curve math has exact tangents at any distance, so there is no cache mode to switch.
  if (!m_CurveMath) m_CurveMath = engine::Ref<engine::CurveMath>(node().GetComponent<engine::CurveMath>());
}

engine::Vector3 TrajectoryBehaviour::GetTop(engine::Vector3 s, engine::Vector3 e, float height,
                                            engine::Vector3& control1, engine::Vector3& control2) {
  float dx = e.x - s.x, dy = e.y - s.y, dz = e.z - s.z;
  // The ratio lies between -1 and 1 for a positive height, and the even power drops its sign,
  // which t puts back. With dy = 3 and height = 1, k = 0.75^8, about 0.1, so t is 0.55, slightly
  // towards the higher end; dy = -3 gives 0.45.
  float k = std::pow(dy / (std::fabs(dy) + height), c_Power);
  // Level ends take the middle directly, which also avoids the NaN from 0 / 0 when height is 0.
  float t = dy == 0 ? 0.5f : 0.5f + 0.5f * (dy > 0 ? 1.f : -1.f) * k;
  control1 = {-dx / c_ControlRadio, 0, -dz / c_ControlRadio};
  control2 = {dx / c_ControlRadio, 0, dz / c_ControlRadio};
  return {s.x + dx * t, std::max(s.y, e.y) + height, s.z + dz * t};
}

void TrajectoryBehaviour::Init(engine::Vector3 start, engine::Vector3 end, float height) {
  Guarded([&] {
    Analytics::IsTrue(height > 0);
    EnsureCurveMath();
    engine::Curve& curve = engine::Ref<engine::Curve>(m_CurveMath.Require().curve()).Require();
    engine::Vector3 p = node().position();
    // Only the node's position is taken off, so a rotated or scaled node would misplace the arc.
    engine::Vector3 s = start - p, e = end - p;
    engine::Vector3 h1, h2;
    engine::Vector3 top = GetTop(s, e, height, h1, h2);
    curve.SetPoints({
        {s, engine::CurveControlType::BezierIndependent, {0, 0, 0}, {0, 0, 0}},
        {top, engine::CurveControlType::BezierSymmetrical, h1, h2},
        {e, engine::CurveControlType::BezierIndependent, {0, 0, 0}, {0, 0, 0}},
    });
  });
}

void TrajectoryBehaviour::Move(engine::Node* targetTrans, float speed, Action completedCallback,
                               float startDistanceRatio) {
  Guarded([&] {
    // A speed that is not positive would give an endless or negative duration.
    if (!(speed > 0)) throw std::invalid_argument("TrajectoryBehaviour.Move: the speed must be positive.");
    engine::CurveMath& math = m_CurveMath.Require();
    float length = math.TotalLength();
    // Only the remaining part is timed: length 20, ratio 0.25 and speed 5 give 15 / 5 = 3 seconds.
    // The linear ease keeps that speed constant.
    float duration = (length - length * startDistanceRatio) / speed;
    MoveByCursorArg arg;
    arg.Init(math.curve(), duration, false, engine::tween::Ease::Linear, 0, startDistanceRatio, 1);
    mMoveByCursorReturn = CurveEx::MoveByCursor(targetTrans, arg, std::move(completedCallback));
  });
}

void TrajectoryBehaviour::StopMove() {
  Guarded([&] {
    if (mMoveByCursorReturn) mMoveByCursorReturn->StopMove();
  });
}

}  // namespace morvik::kit
