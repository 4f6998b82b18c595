/*
 * Builds a closed ring of spline nodes from a radius and a corner count, and builds it again when
 * either differs from the values last recorded. Start makes the first ring, and Update compares
 * and rebuilds while UpdateInPlayMode is on. The setters can request a one-off update, which turns
 * that flag on in both the figure and the tiling until Update has done one rebuild.
 */
#include "kit/mesh/spline_figure.h"

#include <cmath>
#include <vector>

#include "kit/geometry/dots_circle.h"
#include "kit/mesh/spline_node_direction.h"

namespace morvik::kit {

void SplineFigure::Awake() {
  if (SplineTilingEx* tiling = SplineTiling.Get()) tiling->UpdateInPlayMode = UpdateInPlayMode;
}

void SplineFigure::Start() {
  CreateFigure();
  Record();
}

// Called even when CreateFigure refused the values, so a bad radius is tried once and not every
// frame.
void SplineFigure::Record() {
  m_LastRadius = Radius;
  mLastDotCount = DotCount;
}

void SplineFigure::CreateFigure() {
  engine::Spline* spline = Spline.Get();
  // The negated comparison turns away a NaN radius as well.
  if (!spline || !SplineTiling.Get() || !(Radius > 0) || DotCount <= 2) return;
  std::vector<engine::Vector3> points =
      DotsCircle::CreateCircleDots({0, 0, 0}, Radius, DotCount, Axis, 0, false);
  // A triangle therefore yields four nodes, the last at the first one's place.
  points.push_back(points.front());
  const std::size_t last = points.size() - 1;
  std::vector<engine::SplineNode> nodes;
  nodes.reserve(points.size());
  for (std::size_t k = 0; k <= last; ++k) {
    // The closing point and the first share their neighbours, so the loop is smooth there.
    const bool end = k == 0 || k == last;
    // For a triangle A, B, C, A both end nodes take C as previous and B as next.
    const engine::Vector3 previous = end ? points[last - 1] : points[k - 1];
    const engine::Vector3 next = end ? points[1] : points[k + 1];
    engine::SplineNode node;
    node.position = points[k];
    node.direction = SplineNodeDirection::FromRegularPolygonPoint(points[k], previous, next);
    nodes.push_back(node);
  }
  spline->SetNodes(std::move(nodes));
}

void SplineFigure::Update() {
  if (!UpdateInPlayMode) return;
  if (std::abs(Radius - m_LastRadius) <= c_ErrorLimits && DotCount == mLastDotCount) return;
  CreateFigure();
  Record();
  if (mIsOneOffUpdate) {
    mIsOneOffUpdate = false;
    UpdateInPlayMode = false;
    if (SplineTilingEx* tiling = SplineTiling.Get()) tiling->UpdateInPlayMode = false;
  }
}

void SplineFigure::StartOneOffUpdate() {
  SplineTilingEx* tiling = SplineTiling.Get();
  // A second setter call before the next Update returns here, and one rebuild picks up both new
  // values.
  if (!tiling || tiling->UpdateInPlayMode) return;
  tiling->UpdateInPlayMode = true;
  UpdateInPlayMode = true;
  mIsOneOffUpdate = true;
}

void SplineFigure::StopOneOffUpdate() {
  // Updating that was switched on by other means is left alone.
  if (!mIsOneOffUpdate) return;
  mIsOneOffUpdate = false;
  UpdateInPlayMode = false;
  if (SplineTilingEx* tiling = SplineTiling.Get()) tiling->UpdateInPlayMode = false;
}

void SplineFigure::SetRadius(float radius) {
  // With no tiling the new value is dropped, not stored.
  if (!SplineTiling.Get()) return;
  Radius = radius;
  StartOneOffUpdate();
}

void SplineFigure::SetDotCount(int count) {
  if (!SplineTiling.Get()) return;
  DotCount = count;
  StartOneOffUpdate();
}

bool SplineFigure::ValidateUpdateInPlayModeField() const {
  const SplineTilingEx* tiling = SplineTiling.Get();
  // With no tiling there is nothing to disagree with, so the field counts as valid.
  return !tiling || tiling->UpdateInPlayMode == UpdateInPlayMode;
}

}  // namespace morvik::kit
