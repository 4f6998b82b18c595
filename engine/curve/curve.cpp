/*
 * Edits the point list of a curve, converts points and handles between local and world space, and
 * hands out the control points of its Bezier segments. Setters that take a whole value compare
 * before storing, so a call that changes nothing stays silent, while a real edit ends in Touch().
 * World setters convert through the node and forward to the local ones.
 */
#include "engine/curve/curve.h"

#include <stdexcept>
#include <string>

#include "engine/core/node.h"

namespace engine {

const CurvePoint& Curve::Point(int index) const {
  if (index < 0 || index >= pointsCount())
    throw std::out_of_range("Curve point index " + std::to_string(index) + " is out of range (" +
                            std::to_string(pointsCount()) + " points)");
  return points_[static_cast<std::size_t>(index)];
}

// The reference is writable but reports nothing: a caller that changes the point must call Touch()
// itself.
CurvePoint& Curve::At(int index) { return const_cast<CurvePoint&>(Point(index)); }

// The first handle wins: with control1 (1, 0, 0), control2 becomes (-1, 0, 0) whatever it held.
void Curve::Normalize(CurvePoint& p) {
  if (p.control == CurveControlType::BezierSymmetrical) p.control2 = -p.control1;
}

void Curve::Touch() {
  // Bumped before the signal, so a Changed listener already reads the new version.
  ++version_;
  Changed.Raise();
}

void Curve::AddPoint(const CurvePoint& point) { InsertPoint(pointsCount(), point); }

void Curve::InsertPoint(int index, const CurvePoint& point) {
  if (index < 0 || index > pointsCount())
    throw std::out_of_range("Curve insert index " + std::to_string(index) + " is out of range (" +
                            std::to_string(pointsCount()) + " points)");
  CurvePoint p = point;
  Normalize(p);
  points_.insert(points_.begin() + index, p);
  Touch();
}

void Curve::RemovePoint(int index) {
  Point(index);  // range check
  points_.erase(points_.begin() + index);
  Touch();
}

void Curve::ClearPoints() {
  if (points_.empty()) return;
  points_.clear();
  Touch();
}

void Curve::SetPoints(std::span<const CurvePoint> points) {
  const auto normalized = [](CurvePoint p) {
    Normalize(p);
    return p;
  };
  bool same = points.size() == points_.size();
  // Stored points are already normalized, so the incoming ones are compared in that form.
  // Otherwise a symmetrical point passed with an unmirrored control2 would count as a change on
  // every call.
  for (std::size_t i = 0; same && i < points.size(); ++i) same = normalized(points[i]) == points_[i];
  if (same) return;
  points_.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) points_[i] = normalized(points[i]);
  Touch();
}

void Curve::SetClosed(bool closed) {
  if (closed == closed_) return;
  closed_ = closed;
  Touch();
}

Vector3 Curve::PositionWorld(int index) const { return node().TransformPoint(Point(index).position); }

void Curve::SetPositionLocal(int index, Vector3 local) {
  auto& p = At(index);
  if (p.position == local) return;
  p.position = local;
  Touch();
}

void Curve::SetPositionWorld(int index, Vector3 world) {
  SetPositionLocal(index, node().InverseTransformPoint(world));
}

void Curve::SetControlType(int index, CurveControlType type) {
  auto& p = At(index);
  // Edited as a copy, so the comparison below also covers what Normalize() did to the second
  // handle.
  CurvePoint next = p;
  next.control = type;
  Normalize(next);
  if (next == p) return;
  p = next;
  Touch();
}

Vector3 Curve::ControlFirstWorld(int index) const {
  const auto& p = Point(index);
  return node().TransformPoint(p.position + p.control1);
}

Vector3 Curve::ControlSecondWorld(int index) const {
  const auto& p = Point(index);
  return node().TransformPoint(p.position + p.control2);
}

void Curve::SetControlFirstLocal(int index, Vector3 offset) {
  auto& p = At(index);
  CurvePoint next = p;
  next.control1 = offset;
  if (next.control == CurveControlType::BezierSymmetrical) next.control2 = -offset;
  if (next == p) return;
  p = next;
  Touch();
}

void Curve::SetControlSecondLocal(int index, Vector3 offset) {
  auto& p = At(index);
  CurvePoint next = p;
  next.control2 = offset;
  // Mirrored by hand, since Normalize() copies from control1 and would discard the offset just
  // set.
  if (next.control == CurveControlType::BezierSymmetrical) next.control1 = -offset;
  if (next == p) return;
  p = next;
  Touch();
}

void Curve::SetControlFirstWorld(int index, Vector3 world) {
  // The converted handle end is a local position; subtracting the point makes it an offset. An end
  // at (3, 0, 0) on a point at (2, 0, 0) stores (1, 0, 0).
  SetControlFirstLocal(index, node().InverseTransformPoint(world) - Point(index).position);
}

void Curve::SetControlSecondWorld(int index, Vector3 world) {
  SetControlSecondLocal(index, node().InverseTransformPoint(world) - Point(index).position);
}

int Curve::SegmentCount() const {
  int n = pointsCount();
  if (n < 2) return 0;
  // Three points make two segments when open, three when closed.
  return closed_ ? n : n - 1;
}

void Curve::SegmentControlPoints(int segment, Vector3 out[4]) const {
  int n = pointsCount();
  if (segment < 0 || segment >= SegmentCount())
    throw std::out_of_range("Curve segment " + std::to_string(segment) + " is out of range");
  const auto& a = points_[static_cast<std::size_t>(segment)];
  // The wrap matters only when closed: with three points, segment 2 joins point 2 to point 0.
  const auto& b = points_[static_cast<std::size_t>((segment + 1) % n)];
  out[0] = a.position;
  // Absent is tested here because switching to it leaves the old handle values stored.
  out[1] = a.control == CurveControlType::Absent ? a.position : a.position + a.control2;
  out[2] = b.control == CurveControlType::Absent ? b.position : b.position + b.control1;
  out[3] = b.position;
}

}  // namespace engine
