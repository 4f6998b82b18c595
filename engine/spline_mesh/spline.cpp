/*
 * Turns a list of nodes into Bezier curves and finds points on them by distance. Edits go through
 * Changed, which marks the curves stale and signals listeners; the next query that needs them
 * rebuilds curves_ and starts_ through Ensure, so even a const call may write to the object.
 * SampleAtDistance picks the curve from the running starts, and the curve turns the remaining
 * distance into a Bezier parameter through its arc-length table.
 */
#include "engine/spline_mesh/spline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {
// `up` made perpendicular to the unit `tangent`; any perpendicular when they are parallel.
Vector3 Orthogonal(Vector3 up, Vector3 tangent) {
  // Needs a unit tangent. Up (0, 1, 0) with tangent (0, 0.6, 0.8) leaves (0, 0.64, -0.48), of
  // length 0.8, so the result is (0, 0.8, -0.6).
  Vector3 u = up - glm::dot(up, tangent) * tangent;
  float len = glm::length(u);
  if (len < 1e-6f) {
    // The other axis is used when the tangent nears x, since the cross product of parallel vectors
    // vanishes.
    u = glm::cross(tangent, std::abs(tangent.x) < 0.9f ? math::kRight : math::kForward);
    len = glm::length(u);
  }
  return u / len;
}
}  // namespace

CubicBezierCurve::CubicBezierCurve(const SplineNode& from, const SplineNode& to)
    : p_{from.position, from.direction, 2.f * to.position - to.direction, to.position}, up0_(from.up), up1_(to.up) {
  lengths_[0] = 0;
  Vector3 previous = p_[0];
  // Sums the chords of equal steps in t, so the table never decreases, as the search in
  // TimeAtDistance requires.
  for (int i = 1; i <= kSteps; ++i) {
    const Vector3 at = Location(static_cast<float>(i) / kSteps);
    lengths_[i] = lengths_[i - 1] + glm::length(at - previous);
    previous = at;
  }
}

Vector3 CubicBezierCurve::Location(float t) const {
  const float u = 1 - t;
  return u * u * u * p_[0] + 3 * u * u * t * p_[1] + 3 * u * t * t * p_[2] + t * t * t * p_[3];
}

Vector3 CubicBezierCurve::Tangent(float t) const {
  const float u = 1 - t;
  Vector3 d = 3 * u * u * (p_[1] - p_[0]) + 6 * u * t * (p_[2] - p_[1]) + 3 * t * t * (p_[3] - p_[2]);
  float len = glm::length(d);
  if (len < 1e-7f) {  // a handle on its point: the derivative vanishes at the end; look a little inside
    d = Location(std::clamp(t, 0.001f, 0.999f) + (t < 0.5f ? 0.001f : -0.001f)) - Location(t);
    // In the second half the inner point lies before t, so the difference points backwards and is
    // turned round.
    if (t >= 0.5f) d = -d;
    len = glm::length(d);
  }
  if (len < 1e-7f) {
    d = p_[3] - p_[0];
    len = glm::length(d);
  }
  return len < 1e-7f ? math::kForward : d / len;
}

CurveSample CubicBezierCurve::Sample(float t) const {
  t = math::Clamp01(t);
  CurveSample s;
  s.location = Location(t);
  s.tangent = Tangent(t);
  s.up = Orthogonal(up0_ + (up1_ - up0_) * t, s.tangent);
  s.timeInCurve = t;
  const float f = t * kSteps;
  // At t = 1, f is 32; the cap keeps i at 31 so that i + 1 stays within the table.
  const int i = std::min(static_cast<int>(f), kSteps - 1);
  s.distanceInCurve = lengths_[i] + (lengths_[i + 1] - lengths_[i]) * (f - static_cast<float>(i));
  return s;
}

float CubicBezierCurve::TimeAtDistance(float distance) const {
  // Written as a negation so that NaN also gives 0.
  if (!(distance > 0)) return 0;
  if (distance >= length()) return 1;
  // The first table entry beyond `distance`, then linear within its section.
  const auto* hi = std::upper_bound(lengths_.begin() + 1, lengths_.end(), distance);
  // If the table began 0, 1, 3, distance 2 would give i = 1 and f = 0.5, so t = 1.5 / 32.
  const int i = static_cast<int>(hi - lengths_.begin()) - 1;
  const float span = lengths_[i + 1] - lengths_[i];
  const float f = span > 0 ? (distance - lengths_[i]) / span : 0;
  return (static_cast<float>(i) + f) / kSteps;
}

CurveSample CubicBezierCurve::SampleAtDistance(float distance) const {
  distance = std::clamp(std::isnan(distance) ? 0.f : distance, 0.f, length());
  CurveSample s = Sample(TimeAtDistance(distance));
  // Restores the requested distance, free of rounding from the trip through t.
  s.distanceInCurve = distance;
  return s;
}

void Spline::Changed() {
  // Set before the signal, so a listener that queries the spline gets the new curves.
  dirty_ = true;
  NodeListChanged.Raise();
}

void Spline::AddNode(const SplineNode& node) {
  nodes_.push_back(node);
  Changed();
}

void Spline::InsertNode(int index, const SplineNode& node) {
  if (index < 0 || index > nodeCount()) return;
  nodes_.insert(nodes_.begin() + index, node);
  Changed();
}

void Spline::RemoveNode(int index) {
  if (index < 0 || index >= nodeCount()) return;
  nodes_.erase(nodes_.begin() + index);
  Changed();
}

void Spline::SetNode(int index, const SplineNode& node) {
  if (index < 0 || index >= nodeCount()) return;
  nodes_[static_cast<std::size_t>(index)] = node;
  Changed();
}

void Spline::ClearNodes() {
  nodes_.clear();
  Changed();
}

void Spline::SetNodes(NodeList nodes) {
  nodes_ = std::move(nodes);
  Changed();
}

void Spline::RefreshCurves() const {
  curves_.clear();
  // The leading 0 keeps starts_.back() valid even without nodes. Curves of length 4 and 6 give 0,
  // 4, 10.
  starts_.assign(1, 0.f);
  if (!nodes_.empty()) {
    curves_.reserve(nodes_.size() - 1);
    starts_.reserve(nodes_.size());
  }
  for (std::size_t i = 0; i + 1 < nodes_.size(); ++i) {
    curves_.emplace_back(nodes_[i], nodes_[i + 1]);
    starts_.push_back(starts_.back() + curves_.back().length());
  }
  dirty_ = false;
}

int Spline::curveCount() const {
  Ensure();
  return static_cast<int>(curves_.size());
}

const CubicBezierCurve& Spline::curve(int index) const {
  Ensure();
  if (index < 0 || index >= static_cast<int>(curves_.size())) throw std::out_of_range("Spline::curve: bad index");
  // The reference holds until the next rebuild, which clears the curves.
  return curves_[static_cast<std::size_t>(index)];
}

float Spline::length() const {
  Ensure();
  return starts_.back();
}

float Spline::LengthBound() const {
  // A Bezier curve is no longer than its control polygon, and the arc-length table (a polyline
  // through the curve) no longer than the curve; the margin covers rounding in either sum.
  double bound = 0;
  // On a line, positions 0 and 10 with directions 2 and 13 give controls 0, 2, 7, 10: the sum is
  // 10 and the bound 10.011.
  for (std::size_t i = 0; i + 1 < nodes_.size(); ++i) {
    const Vector3 p0 = nodes_[i].position, p1 = nodes_[i].direction, p3 = nodes_[i + 1].position;
    const Vector3 p2 = 2.f * p3 - nodes_[i + 1].direction;
    bound += glm::length(p1 - p0) + glm::length(p2 - p1) + glm::length(p3 - p2);
  }
  return static_cast<float>(bound * 1.001 + 1e-3);
}

float Spline::CurveStartDistance(int index) const {
  Ensure();
  // An index equal to the curve count gives the total length.
  return starts_[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(curves_.size())))];
}

CurveSample Spline::SampleAtDistance(float distance) const {
  Ensure();
  if (curves_.empty()) {
    CurveSample s;
    if (!nodes_.empty()) {
      s.location = nodes_[0].position;
      const Vector3 d = nodes_[0].direction - nodes_[0].position;
      if (glm::length(d) > 1e-7f) s.tangent = glm::normalize(d);
      s.up = Orthogonal(nodes_[0].up, s.tangent);
    }
    return s;
  }
  distance = std::clamp(std::isnan(distance) ? 0.f : distance, 0.f, starts_.back());
  // The last curve starting at or before `distance`.
  const auto it = std::upper_bound(starts_.begin() + 1, starts_.end() - 1, distance);
  // With starts 0, 4, 10, distance 4 falls at the start of curve 1. The search leaves out the last
  // entry, so distance 10 stays on curve 1 as its end.
  const int i = static_cast<int>(it - starts_.begin()) - 1;
  CurveSample s = curves_[static_cast<std::size_t>(i)].SampleAtDistance(distance - starts_[static_cast<std::size_t>(i)]);
  s.curveIndex = i;
  return s;
}

}  // namespace engine
