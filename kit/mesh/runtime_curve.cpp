/*
 * Carries a node along a temporary two-point curve whose far point keeps homing in on the target.
 * Start lays down one point and StartLeg adds the second; from then on LateUpdate shifts that
 * point, opens its handles and places the carried node by distance. When time is up, the first
 * point goes, which idles LateUpdate, and Completed leads to OnCompleted and the node's delayed
 * removal. The static helpers build the node inactive and activate it only once the target
 * callback is in place.
 */
#include "kit/mesh/runtime_curve.h"

#include <algorithm>
#include <memory>

#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "essential/analytics.h"

namespace morvik::kit {

namespace {
engine::CurvePoint Independent(engine::Vector3 at) {
  engine::CurvePoint p;
  p.position = at;
  p.control = engine::CurveControlType::BezierIndependent;
  return p;
}
}  // namespace

// Without a callback the goal is this node's own position, the local origin where Start puts the
// first point.
engine::Vector3 RuntimeCurve::Target() const { return GetNextPosCallback ? GetNextPosCallback() : node().position(); }

void RuntimeCurve::Start() {
  essential::Guarded([&] {
    Listen(Completed, &RuntimeCurve::OnCompleted);
    m_Curve = node().GetComponent<engine::Curve>();
    m_Math = node().GetComponent<engine::CurveMath>();
    m_Curve->SetPoints({Independent({0, 0, 0})});
    m_StartTime = 0;
    // Handlers run here while the curve still has one point and before the leg's clock is set.
    Started.Raise();
    // The count is 1 unless a Started handler changed the curve, so the leg begins whatever the
    // clock reads.
    if (engine::Time::time() - m_StartTime >= m_Duration || m_Curve->pointsCount() == 1) StartLeg();
  });
}

void RuntimeCurve::StartLeg() {
  engine::Curve& curve = *m_Curve;
  const engine::Vector3 p = curve.PositionLocal(curve.pointsCount() - 1);
  // The new point lies on top of the last one, so the segment has no length until LateUpdate pulls
  // it out.
  curve.AddPoint(Independent(p));
  const auto b = static_cast<float>(engine::Random::Range(-MaximumControlSpread, MaximumControlSpread));
  const auto c = static_cast<float>(engine::Random::Range(-MaximumControlSpread, MaximumControlSpread));
  // Target() is in world space, while p and the handles are local to the curve.
  const engine::Vector3 n = curve.node().InverseTransformPoint(Target());
  const engine::Vector3 spread{b, 1, c};
  // This comes to 0.2 × (p − n) + 0.8 × spread. With p = 0, n = (10, 0, 0) and spread = (2, 1,
  // −3), the first handle is (−0.4, 0.8, −2.4) and the second (3.6, 0.8, −2.4).
  m_NextControl1 = p - n + (spread - (p - n)) * cHandleShare;
  m_NextControl2 = n - p + (spread - (n - p)) * cHandleShare;
  m_StartTime = engine::Time::time();
  // LateUpdate works on exactly two points, so an older third one must go.
  if (curve.pointsCount() > 2) curve.RemovePoint(0);
}

void RuntimeCurve::LateUpdate() {
  engine::Curve* curve = m_Curve.Get();
  if (!curve || curve->pointsCount() != 2) return;
  essential::Guarded([&] {
    const double elapsed = engine::Time::time() - m_StartTime;
    // Testing before the division below also covers a duration of 0, which ends the move at once.
    if (elapsed >= m_Duration) {
      // One point is left after this, so the count test above keeps later frames from raising
      // Completed again.
      curve->RemovePoint(0);
      Completed.Raise();
      return;
    }
    const float t = static_cast<float>(elapsed / m_Duration);  // below 1 here
    const float share = std::clamp(t, 0.f, 1.f);
    const engine::Vector3 at = curve->PositionWorld(1);
    // The share applies to the gap that is left, not to the whole way: a gap of 10 shrinks to 9 at
    // share 0.1, then to 7.2 at 0.2. A moving target is followed because it is read again each
    // frame.
    curve->SetPositionWorld(1, at + (Target() - at) * share);
    // Handle ends in the curve's local space lean from the point towards their targets.
    const engine::Vector3 p = curve->PositionLocal(1);
    curve->SetControlFirstLocal(1, share * (m_NextControl1 - p));
    curve->SetControlSecondLocal(1, share * (m_NextControl2 - p));
    engine::CurveMath& math = *m_Math;
    // Placed last, after the point and handles are written. At t = 0.25 a segment 8 long puts the
    // node 2 past its start.
    if (engine::Node* moving = MovingTrans.Get())
      moving->SetPosition(math.CalcPositionByDistance(math.SegmentStartDistance(0) + t * math.SegmentLength(0)));
  });
}

void RuntimeCurve::OnCompleted() {
  engine::Ref<engine::Node> self(&node());
  // The lambda captures nothing and takes the reference as a parameter, because a coroutine keeps
  // its parameters but not the captures of a temporary lambda. The reference is checked after the
  // wait, since the node may have gone meanwhile.
  StartRoutine([](engine::Ref<engine::Node> n) -> engine::Routine {
    co_await engine::WaitForSeconds{cRemoveDelay};
    if (engine::Node* alive = n.Get()) engine::World::Current().Destroy(alive);
  }(self));
}

RuntimeCurve* RuntimeCurveEx::CreateRuntimeCurveObj(engine::Node* movingTrans, float duration,
                                                    Action startedEventHandler, Action completedEventHandler) {
  engine::Ref<engine::Node> moving(movingTrans);
  engine::Node* n = engine::World::Current().CreateNode("RuntimeCurve");
  // Kept inactive so that the caller can set GetNextPosCallback before Start reads the target.
  n->SetActive(false);
  n->SetParent(moving->parent(), false);
  n->SetLocalPosition(moving->localPosition());
  n->SetLocalRotation(moving->localRotation());
  n->AddComponent<engine::Curve>();
  n->AddComponent<engine::CurveMath>();
  auto* curve = n->AddComponent<RuntimeCurve>();
  curve->MovingTrans = movingTrans;
  curve->SetDuration(duration > 0 ? duration : 1.5f);
  if (startedEventHandler) curve->Started.Subscribe(engine::BindFn<>(curve, "started", std::move(startedEventHandler)));
  if (completedEventHandler) curve->Completed.Subscribe(engine::BindFn<>(curve, "completed", std::move(completedEventHandler)));
  return curve;
}

void RuntimeCurveEx::CurveTo(engine::Node* trans, engine::Vector3 nextPos, float duration, Action startedEventHandler,
                             Action completedEventHandler) {
  // Written as a negated comparison so that NaN is refused too. A duration of 0 passes and becomes
  // 1.5 s in CreateRuntimeCurveObj.
  if (!engine::Ref<engine::Node>(trans) || !(duration >= 0)) return;
  RuntimeCurve* curve =
      CreateRuntimeCurveObj(trans, duration, std::move(startedEventHandler), std::move(completedEventHandler));
  curve->GetNextPosCallback = [nextPos] { return nextPos; };
  curve->node().SetActive(true);
}

void RuntimeCurveEx::CurveTo(engine::Node* trans, engine::Node* nextTrans, float duration,
                             Action startedEventHandler, Action completedEventHandler) {
  engine::Ref<engine::Node> target(nextTrans);
  if (!engine::Ref<engine::Node>(trans) || !target || !(duration >= 0)) return;
  RuntimeCurve* curve =
      CreateRuntimeCurveObj(trans, duration, std::move(startedEventHandler), std::move(completedEventHandler));
  // A target destroyed mid-move leaves its last position as the goal.
  auto last = std::make_shared<engine::Vector3>(target->position());
  // The last position sits behind a shared pointer so that the const lambda can update it and
  // copies of the callback see the same value.
  curve->GetNextPosCallback = [target, last] {
    if (engine::Node* t = target.Get()) *last = t->position();
    return *last;
  };
  curve->node().SetActive(true);
}

}  // namespace morvik::kit
