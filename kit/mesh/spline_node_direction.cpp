/*
 * Computes a node's direction point by adding an offset to its position, along the line to the
 * next point, between two neighbours or between two handle ends; when those points coincide, the
 * result is the position itself.
 */
#include "kit/mesh/spline_node_direction.h"

namespace morvik::kit {

namespace {
// v / |v|, or zero for a vector shorter than 0.00001.
engine::Vector3 Normalise(engine::Vector3 v) {
  const float len = glm::length(v);
  // The threshold avoids dividing by a length of zero.
  return len > 0.00001f ? v / len : engine::Vector3(0);
}
}  // namespace

engine::Vector3 SplineNodeDirection::FromLineSegmentPoint(engine::Vector3 position, engine::Vector3 nextPosition) {
  return position + Normalise(nextPosition - position) * c_LineSegmentDirectionLength;
}

engine::Vector3 SplineNodeDirection::FromRegularPolygonPoint(engine::Vector3 position, engine::Vector3 previousPosition,
                                                             engine::Vector3 nextPosition) {
  // The chord between the neighbours is parallel to the tangent at the corner: position (1, 0, 0)
  // between (0, 0, 1) and (0, 0, −1) gives (1, 0, −0.001).
  return position + Normalise(nextPosition - previousPosition) * c_LineSegmentDirectionLength;
}

engine::Vector3 SplineNodeDirection::FromBezierControlPoint(engine::Vector3 pos, engine::Vector3 firstControlWorldPos,
                                                            engine::Vector3 secondControlWorldPos) {
  const engine::Vector3 span = secondControlWorldPos - firstControlWorldPos;
  // Handle ends at (−1, 0, 0) and (3, 0, 0) span 4, so the point lies 2 along x from pos.
  return pos + Normalise(span) * (glm::length(span) / 2);
}

bool SplineUtility::IsMainStageInstance(const engine::Component*) { return true; }

}  // namespace morvik::kit
