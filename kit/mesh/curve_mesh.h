// Curve meshes: a mesh-bending spline kept equal to a course curve, and the conversion of curve
// points into spline nodes. Owner: CurveMesh is a component on the curve's node that writes the
// nodes of the spline it is given (owning neither); SplineCurvePoint is a value.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/curve/curve.h"
#include "engine/curve/curve_polyline.h"
#include "engine/spline_mesh/spline.h"

namespace morvik::kit {

// A symmetric Bezier curve point seen from a spline: world-space point and handle ends in, the
// spline node (in the spline's local space) out.
class SplineCurvePoint {
 public:
  SplineCurvePoint(const engine::Spline* spline, engine::Vector3 worldPos, engine::Vector3 firstControlWorldPos,
                   engine::Vector3 secondControlWorldPos);

  engine::Vector3 Position() const { return Position_; }    // the point
  engine::Vector3 Direction() const { return Direction_; }  // its direction point: the outgoing handle's end

 private:
  engine::Ref<engine::Spline> m_Spline;
  engine::Vector3 m_WorldPos, m_FirstControlWorldPos, m_SecondControlWorldPos;
  engine::Vector3 Position_{0, 0, 0}, Direction_{0, 0, 1};
};

class CurvePointConvert {
 public:
  // One slot per curve point: a SplineCurvePoint for a symmetric Bezier point, empty otherwise.
  // Nothing at all without a spline or with fewer than two points. A pooled list: every level's new
  // curve meshes convert their points once as they start.
  using Points = std::vector<std::optional<SplineCurvePoint>, engine::pool::Allocator<std::optional<SplineCurvePoint>>>;
  static Points ToSplineCurvePoint(const engine::Spline* spline, const engine::Curve& curve);
};

class CurveMesh : public engine::CurvePolyline {
 public:
  engine::Ref<engine::Spline> Spline;  // the spline kept in step with this node's curve

  // The curve exists and every point is a symmetric Bezier point.
  bool CheckCurveSettings(std::span<const engine::CurvePoint> points) const;
  // Mirrors the curve into the spline: its nodes become the converted points, in order. Nothing
  // without a spline, a valid curve or two converted points; nothing changes when they are the
  // spline's nodes already.
  void UpdateSpline();

 protected:
  void OnUpdateRequested() override { UpdateSpline(); }
};

}  // namespace morvik::kit
