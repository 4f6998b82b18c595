// A temporary two-point curve that carries a node from its place to a target, bending on the way,
// and the helpers that make one. Owner: RuntimeCurve is a component on its own "RuntimeCurve" node
// (beside that node's Curve and CurveMath), which it destroys 0.1 s after the move completes; it
// moves the carried node but does not own it.
#pragma once
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/curve/curve.h"
#include "engine/curve/curve_math.h"
#include "engine/event/signal.h"

namespace morvik::kit {

using GetNextPos = std::function<engine::Vector3()>;  // the target, world space

class RuntimeCurve : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::LateUpdate;
  static constexpr int MaximumControlSpread = 4;  // handles spread over −4 … 3
  static constexpr float OneTierHeight = 2;       // height unit of the handles
  static constexpr float cRemoveDelay = 0.1f;     // seconds from completion to the node's removal
  static constexpr float cHandleShare = 0.8f;     // how far the handles lean towards the random spread

  engine::Signal<RuntimeCurve> Started, Completed;
  engine::Ref<engine::Node> MovingTrans;
  GetNextPos GetNextPosCallback;

  void SetDuration(float duration) { m_Duration = duration; }
  float duration() const { return m_Duration; }
  engine::Vector3 nextControl1() const { return m_NextControl1; }
  engine::Vector3 nextControl2() const { return m_NextControl2; }

  void Start() override;
  void LateUpdate() override;

 private:
  void StartLeg();
  void OnCompleted();
  engine::Vector3 Target() const;

  engine::Ref<engine::Curve> m_Curve;
  engine::Ref<engine::CurveMath> m_Math;
  engine::Vector3 m_NextControl1{0, 0, 0}, m_NextControl2{0, 0, 0};
  double m_StartTime = 0;
  float m_Duration = 1.5f;
};

class RuntimeCurveEx {
 public:
  using Action = std::function<void()>;

  // Carries `trans` to `nextPos` (world) or to wherever `nextTrans` is, over `duration` seconds.
  // Nothing without the node (or the target node), or for a negative duration.
  static void CurveTo(engine::Node* trans, engine::Vector3 nextPos, float duration, Action startedEventHandler,
                      Action completedEventHandler);
  static void CurveTo(engine::Node* trans, engine::Node* nextTrans, float duration, Action startedEventHandler,
                      Action completedEventHandler);
  // An inactive "RuntimeCurve" node beside `movingTrans` (same parent, same local pose) with a
  // curve, its math and the RuntimeCurve; a duration of 0 or less reads as 1.5 s.
  static RuntimeCurve* CreateRuntimeCurveObj(engine::Node* movingTrans, float duration, Action startedEventHandler,
                                             Action completedEventHandler);
};

}  // namespace morvik::kit
