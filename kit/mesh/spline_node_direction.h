// Direction points of spline nodes (a node's direction is the point its curve heads towards, not
// a unit vector), and the spline helper asking whether a component runs in the playing scene.
// Static helpers; no state, no ownership.
#pragma once
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace morvik::kit {

class SplineNodeDirection {
 public:
  static constexpr float c_LineSegmentDirectionLength = 0.001f;

  // p + normalise(next − p) × 0.001: a node of a polyline, heading straight for the next one.
  static engine::Vector3 FromLineSegmentPoint(engine::Vector3 position, engine::Vector3 nextPosition);
  // p + normalise(next − previous) × 0.001: a corner of a regular polygon, along the polygon's tangent.
  static engine::Vector3 FromRegularPolygonPoint(engine::Vector3 position, engine::Vector3 previousPosition,
                                                 engine::Vector3 nextPosition);
  // p + (c2 − c1) / 2: a Bezier point with handle ends c1 (incoming) and c2 (outgoing).
  static engine::Vector3 FromBezierControlPoint(engine::Vector3 pos, engine::Vector3 firstControlWorldPos,
                                                engine::Vector3 secondControlWorldPos);
};

class SplineUtility {
 public:
  // True: every component lives in the running scene (there is no separate editing stage).
  static bool IsMainStageInstance(const engine::Component* component);
};

}  // namespace morvik::kit
