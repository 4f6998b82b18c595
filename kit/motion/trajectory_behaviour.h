// Trajectory behaviour: owns the curve on its node, rebuilds it as a three-point arc (start, top,
// end) and moves a node along it at a constant speed. Owner: a component on the curve's node
// (expected unrotated and unscaled); it shares the running move's record with the move itself.
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/curve/curve_math.h"
#include "engine/math/math.h"
#include "kit/motion/curve_ex.h"

namespace morvik::kit {

class TrajectoryBehaviour : public engine::Component {
 public:
  static constexpr float c_Power = 8.0f;         // exponent of the top's shift towards the higher end
  static constexpr float c_ControlRadio = 4.0f;  // the top's handles are 1/4 of the horizontal span

  // Set in the editor; otherwise the curve math on this node, taken when created.
  engine::Ref<engine::CurveMath> m_CurveMath;

  engine::CurveMath* CurveMath() const { return m_CurveMath.Get(); }
  // The running or last move; null before the first.
  const std::shared_ptr<kit::MoveByCursorReturn>& MoveByCursorReturn() const { return mMoveByCursorReturn; }

  void Awake() override;

  // Rebuilds the curve as the arc from world point `start` to world point `end` whose top lies
  // `height` (world units, expected > 0) above the higher end.
  void Init(engine::Vector3 start, engine::Vector3 end, float height);
  // Moves `targetTrans` along the arc from `startDistanceRatio` of its length to its end at
  // `speed` units per second; `completedCallback` is raised at the end.
  void Move(engine::Node* targetTrans, float speed, Action completedCallback, float startDistanceRatio = 0);
  // Stops the current move without its callback; the record is kept.
  void StopMove();

  // The arc's top from start `s`, end `e` (both relative to the node) and `height`, and the
  // top's two horizontal handles.
  static engine::Vector3 GetTop(engine::Vector3 s, engine::Vector3 e, float height, engine::Vector3& control1,
                                engine::Vector3& control2);

 private:
  void EnsureCurveMath();

  std::shared_ptr<kit::MoveByCursorReturn> mMoveByCursorReturn;
};

}  // namespace morvik::kit
