// Splines of nodes for mesh bending: each node is a position and a direction point (the point the
// curve heads towards from it), consecutive nodes are joined by cubic Bezier curves.
// Owner: the Spline component owns its nodes and curves (in its node's local space); samples are values.
//
// Curve i runs from node i to node i + 1 with the control points: node i's position, node i's
// direction, the mirror of node i + 1's direction about its position, node i + 1's position. So a
// node's direction is its outgoing handle and its incoming handle is the mirror: the spline is
// smooth at every node. Distances are in the spline's local units, measured on an arc-length table.
#pragma once
#include <array>
#include <initializer_list>
#include <vector>

#include "engine/core/component.h"
#include "engine/event/signal.h"
#include "engine/math/math.h"

namespace engine {

struct SplineNode {
  Vector3 position{0, 0, 0};
  Vector3 direction{0, 0, 1};  // a point, not a vector: the curve leaves `position` towards it
  Vector3 up{0, 1, 0};         // the bending frame's up at this node; blended along each curve

  friend bool operator==(const SplineNode&, const SplineNode&) = default;
};

// One point of a spline: where it is, which way it heads and how far along it lies.
struct CurveSample {
  Vector3 location{0, 0, 0};
  Vector3 tangent{0, 0, 1};  // unit
  Vector3 up{0, 1, 0};       // unit, at right angles to the tangent
  float distanceInCurve = 0;  // local units from the start of its curve
  float timeInCurve = 0;      // the Bezier parameter, 0..1
  int curveIndex = 0;

  // right = up x forward in this left-handed space.
  Vector3 Right() const { return glm::cross(up, tangent); }
  Quaternion Rotation() const { return math::LookRotation(tangent, up); }
};

class CubicBezierCurve {
 public:
  static constexpr int kSteps = 32;  // sections of the arc-length table

  CubicBezierCurve() = default;
  CubicBezierCurve(const SplineNode& from, const SplineNode& to);

  float length() const { return lengths_[kSteps]; }
  Vector3 Location(float t) const;
  Vector3 Tangent(float t) const;  // unit; along the chord for a degenerate curve
  CurveSample Sample(float t) const;
  // `distance` is clamped to [0, length()].
  CurveSample SampleAtDistance(float distance) const;
  float TimeAtDistance(float distance) const;
  const std::array<Vector3, 4>& controls() const { return p_; }

 private:
  std::array<Vector3, 4> p_{};
  Vector3 up0_{0, 1, 0}, up1_{0, 1, 0};
  std::array<float, kSteps + 1> lengths_{};  // arc length from t = 0 to t = i / kSteps
};

class Spline : public Component {
 public:
  // Raised after every change of the node list (nodes added, removed, cleared, replaced or edited).
  Signal<Spline> NodeListChanged;

  // From the pool, like the curves below: a level's new splines take the last level's blocks.
  using NodeList = std::vector<SplineNode, pool::Allocator<SplineNode>>;
  const NodeList& nodes() const { return nodes_; }
  int nodeCount() const { return static_cast<int>(nodes_.size()); }
  void AddNode(const SplineNode& node);
  void InsertNode(int index, const SplineNode& node);  // index == nodeCount() appends
  void RemoveNode(int index);                          // a bad index is ignored
  void SetNode(int index, const SplineNode& node);     // a bad index is ignored
  void ClearNodes();
  // Replaces every node at once and raises NodeListChanged once.
  void SetNodes(NodeList nodes);
  void SetNodes(const std::vector<SplineNode>& nodes) { SetNodes(NodeList(nodes.begin(), nodes.end())); }
  void SetNodes(std::initializer_list<SplineNode> nodes) { SetNodes(NodeList(nodes)); }
  // Rebuilds the curves now; queries do it themselves after a change.
  void RefreshCurves() const;

  // One curve per pair of consecutive nodes: nodeCount() − 1 (0 with fewer than two nodes).
  int curveCount() const;
  const CubicBezierCurve& curve(int index) const;  // throws std::out_of_range for a bad index
  float length() const;
  // At least length(), from the nodes alone (each curve's control polygon), without building the
  // curves: for sizing what a bend along the spline will need before anything reads it.
  float LengthBound() const;
  float CurveStartDistance(int index) const;  // distance of curve `index`'s start from the spline's start

  // The sample at `distance` from the spline's start, clamped to [0, length()] (NaN reads as 0).
  // With no curve: the only node (or the origin) heading along its direction.
  CurveSample SampleAtDistance(float distance) const;

 private:
  void Changed();
  void Ensure() const { if (dirty_) RefreshCurves(); }

  NodeList nodes_;
  // From the pool, so the splines of a level's new road take the blocks of the last level's.
  mutable std::vector<CubicBezierCurve, pool::Allocator<CubicBezierCurve>> curves_;
  mutable std::vector<float, pool::Allocator<float>> starts_;  // cumulative start distance of every curve, plus the total
  mutable bool dirty_ = true;
};

}  // namespace engine
