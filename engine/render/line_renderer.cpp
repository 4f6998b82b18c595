/*
 * Stores a line's points and gives them out in world space; local points go through the node's
 * transform at each call, so they follow a moving node.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/core/node.h"

namespace engine {

LineRenderer::LineRenderer() : material(std::make_shared<Material>("Line")) {}

// Keeps existing points, adds new ones at the origin and treats a negative count as zero.
void LineRenderer::SetPositionCount(int n) { positions_.resize(static_cast<std::size_t>(std::max(n, 0)), Vector3(0)); }

void LineRenderer::SetPosition(int i, Vector3 p) {
  if (i >= 0 && i < positionCount()) positions_[i] = p;
}

Vector3 LineRenderer::GetPosition(int i) const {
  return i >= 0 && i < positionCount() ? positions_[i] : Vector3(0);
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions_;
  std::vector<Vector3> out;
  out.reserve(positions_.size());
  for (auto& p : positions_) out.push_back(node().TransformPoint(p));
  return out;
}

}  // namespace engine
