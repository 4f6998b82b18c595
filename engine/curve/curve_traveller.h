// Curve traveller: advances a distance along a curve at a speed and carries a node there.
// Owner: a component; it holds the curve math and the moved node by handle only.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/curve/curve_math.h"
#include "engine/event/signal.h"
#include "engine/math/math.h"

namespace engine {

class Node;

// What happens when the travelled distance passes an end of the curve.
enum class CurveOverflow {
  Stop,      // stay at the end
  Cycle,     // jump back to the other end and go on
  PingPong,  // turn round (the speed changes sign)
};

class CurveTraveller : public Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  // Raised on the frame the distance reaches an end of the curve (each time, for Cycle and
  // PingPong; once per arrival for Stop).
  Signal<CurveTraveller> ReachedEnd;

  // The curve math to travel; defaults to the CurveMath on the traveller's own node.
  CurveMath* math() const;
  void SetMath(CurveMath* math) { math_ = Ref<CurveMath>(math); }

  float distance() const { return distance_; }  // world units from the curve's start
  void SetDistance(float distance);
  float speed() const { return speed_; }  // world units per second of game time; may be negative
  void SetSpeed(float speed) { speed_ = speed; }
  CurveOverflow overflow() const { return overflow_; }
  void SetOverflow(CurveOverflow overflow) { overflow_ = overflow; }

  // The node carried along (none by default). A node that carries the curve (or is above it)
  // is never moved: it would drag the curve along.
  Node* objectToMove() const { return target_.Get(); }
  void SetObjectToMove(Node* node) { target_ = Ref<Node>(node); }
  // Turn the moved node along the curve (forward = the curve's direction, whatever the sign of
  // the speed; up as close to `up` as possible).
  bool rotate() const { return rotate_; }
  void SetRotate(bool rotate) { rotate_ = rotate; }
  Vector3 up{0, 1, 0};

  void Update() override;
  // Puts the moved node at the current distance now.
  void Apply();

 private:
  mutable Ref<CurveMath> math_;
  Ref<Node> target_;
  float distance_ = 0;
  float speed_ = 0;
  CurveOverflow overflow_ = CurveOverflow::Stop;
  bool rotate_ = false;
  bool at_end_ = false;
  bool warned_ = false;
};

}  // namespace engine
