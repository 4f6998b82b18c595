/*
 * Copies a Bezier curve into a mesh-bending spline so that the spline follows it. An update
 * request reaches UpdateSpline, which checks the curve, converts its points and replaces the
 * spline's nodes only when they differ. Points are read in world space and stored in the spline's
 * local space, so the curve and the spline may sit on nodes with different transforms.
 */
#include "kit/mesh/curve_mesh.h"

#include <algorithm>

#include "engine/core/node.h"
#include "kit/mesh/spline_node_direction.h"

namespace morvik::kit {

SplineCurvePoint::SplineCurvePoint(const engine::Spline* spline, engine::Vector3 worldPos,
                                   engine::Vector3 firstControlWorldPos, engine::Vector3 secondControlWorldPos)
    : m_Spline(const_cast<engine::Spline*>(spline)),
      m_WorldPos(worldPos),
      m_FirstControlWorldPos(firstControlWorldPos),
      m_SecondControlWorldPos(secondControlWorldPos) {
  // The spline must not be null here; ToSplineCurvePoint returns before building a point without
  // one. Position_ is set first because the direction is computed from it.
  const engine::Node& space = spline->node();
  Position_ = space.InverseTransformPoint(m_WorldPos);
  Direction_ = SplineNodeDirection::FromBezierControlPoint(Position_, space.InverseTransformPoint(m_FirstControlWorldPos),
                                                           space.InverseTransformPoint(m_SecondControlWorldPos));
}

CurvePointConvert::Points CurvePointConvert::ToSplineCurvePoint(const engine::Spline* spline,
                                                                const engine::Curve& curve) {
  Points out;
  if (!spline || curve.pointsCount() < 2) return out;
  out.reserve(static_cast<std::size_t>(curve.pointsCount()));
  for (int i = 0; i < curve.pointsCount(); ++i) {
    if (curve.ControlType(i) != engine::CurveControlType::BezierSymmetrical) {
      // The empty slot keeps index i of the result equal to index i of the curve: symmetric,
      // other, symmetric gives value, empty, value.
      out.emplace_back();
      continue;
    }
    out.emplace_back(SplineCurvePoint(spline, curve.PositionWorld(i), curve.ControlFirstWorld(i),
                                      curve.ControlSecondWorld(i)));
  }
  return out;
}

bool CurveMesh::CheckCurveSettings(std::span<const engine::CurvePoint> points) const {
  if (!curve()) return false;
  // An empty span passes this test, which is why UpdateSpline checks for an empty point list
  // itself.
  return std::all_of(points.begin(), points.end(), [](const engine::CurvePoint& p) {
    return p.control == engine::CurveControlType::BezierSymmetrical;
  });
}

void CurveMesh::UpdateSpline() {
  engine::Spline* spline = Spline.Get();
  const engine::Curve* c = curve();
  if (!spline || !c || c->points().empty() || !CheckCurveSettings(c->points())) return;
  const auto converted = CurvePointConvert::ToSplineCurvePoint(spline, *c);
  // A lone symmetric point passes the settings check but converts to nothing, as two are needed;
  // the spline then keeps its old nodes.
  if (converted.empty()) return;
  engine::Spline::NodeList nodes;
  nodes.reserve(converted.size());
  for (const auto& p : converted) {
    if (!p) return;  // every point passed the check, so this is never reached
    engine::SplineNode n;
    n.position = p->Position();
    n.direction = p->Direction();
    nodes.push_back(n);
  }
  // The converted values are compared, not the curve's own points, so a curve node moved relative
  // to the spline also counts as a change.
  if (nodes == spline->nodes()) return;
  spline->SetNodes(std::move(nodes));
}

}  // namespace morvik::kit
