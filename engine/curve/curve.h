// Spline curve component: an ordered list of points with two Bezier handles each, open or closed.
// Owner: the Curve owns its points (stored inline, in its node's local space, in storage from the
// pool, as flights and prize arcs reshape their curves during play); it lives on a node.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/core/pool.h"

#include "engine/core/component.h"
#include "engine/event/signal.h"
#include "engine/math/math.h"

namespace engine {

// How a point's handles shape the curve next to it.
enum class CurveControlType {
  Absent,              // no handles: the curve runs straight into the point
  BezierIndependent,   // two handles set separately (a corner is possible)
  BezierSymmetrical,   // the second handle is always the mirror of the first (smooth point)
};

// One point of a curve, in the curve node's local space. The handles are offsets from the point:
// `control1` leads towards the previous point, `control2` towards the next one.
struct CurvePoint {
  Vector3 position{0, 0, 0};
  CurveControlType control = CurveControlType::Absent;
  Vector3 control1{0, 0, 0};
  Vector3 control2{0, 0, 0};

  friend bool operator==(const CurvePoint&, const CurvePoint&) = default;
};

class Curve : public Component {
 public:
  // Raised after every change of points, handles, control types or the closed flag.
  Signal<Curve> Changed;
  // Bumped on every such change; readers compare it to know their copies are stale.
  uint64_t version() const { return version_; }

  // Points, always stored inline in local space.
  std::span<const CurvePoint> points() const { return points_; }
  int pointsCount() const { return static_cast<int>(points_.size()); }
  // Throws std::out_of_range for a bad index (a programming error).
  const CurvePoint& Point(int index) const;

  void AddPoint(const CurvePoint& point);
  void InsertPoint(int index, const CurvePoint& point);  // index == pointsCount() appends
  void RemovePoint(int index);
  void ClearPoints();
  // Replaces every point, reusing the storage; no change (and no Changed) when they are the same.
  void SetPoints(std::span<const CurvePoint> points);
  void SetPoints(std::initializer_list<CurvePoint> points) { SetPoints(std::span(points.begin(), points.size())); }

  bool closed() const { return closed_; }
  void SetClosed(bool closed);

  // Point access in local and world space. World handle positions are absolute (the handle's
  // end point), local handle values are offsets from the point.
  Vector3 PositionLocal(int index) const { return Point(index).position; }
  Vector3 PositionWorld(int index) const;
  void SetPositionLocal(int index, Vector3 local);
  void SetPositionWorld(int index, Vector3 world);

  CurveControlType ControlType(int index) const { return Point(index).control; }
  // Switching to BezierSymmetrical mirrors the first handle onto the second.
  void SetControlType(int index, CurveControlType type);

  Vector3 ControlFirstLocal(int index) const { return Point(index).control1; }
  Vector3 ControlSecondLocal(int index) const { return Point(index).control2; }
  Vector3 ControlFirstWorld(int index) const;
  Vector3 ControlSecondWorld(int index) const;
  // On a symmetrical point setting either handle sets the other to its mirror.
  void SetControlFirstLocal(int index, Vector3 offset);
  void SetControlSecondLocal(int index, Vector3 offset);
  void SetControlFirstWorld(int index, Vector3 world);
  void SetControlSecondWorld(int index, Vector3 world);

  // Segments join consecutive points (and the last to the first when closed).
  int SegmentCount() const;
  // The four local Bezier control points of segment `segment`: start, its outgoing handle end,
  // the next point's incoming handle end, next point. A point without handles uses itself.
  void SegmentControlPoints(int segment, Vector3 out[4]) const;

 private:
  CurvePoint& At(int index);
  static void Normalize(CurvePoint& p);
  void Touch();

  std::vector<CurvePoint, pool::Allocator<CurvePoint>> points_;
  bool closed_ = false;
  uint64_t version_ = 1;
};

}  // namespace engine
