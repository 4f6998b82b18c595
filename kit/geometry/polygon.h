// Ear-clipping triangulation of simple polygons (plane, 2D). Static helpers.
#pragma once
#include <vector>

#include "engine/math/math.h"
#include "kit/geometry/triangle.h"

namespace morvik::kit {

class Polygon {
 public:
  static constexpr int cVertexCount = 3;  // vertices per triangle

  // Vertex indices, three per triangle, for the polygon whose vertices are given in order (either
  // winding). Fewer than 3 vertices give none; a polygon that is not simple stops early with the
  // triangles found so far.
  static std::vector<int> Triangulate(const std::vector<engine::Vector2>& points);
  // The same, also appending each triangle's vertices to `triangles`.
  static std::vector<int> Triangulate(const std::vector<engine::Vector2>& points,
                                      std::vector<TriangleVertices>& triangles);
};

}  // namespace morvik::kit
