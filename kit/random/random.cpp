/*
 * Draws integers, signs and points from the engine's generator. Polygon sampling triangulates
 * once, then for each point picks a triangle in proportion to its area and a point within it. The
 * area weighting keeps large triangles from being under-sampled.
 */
#include "kit/random/random.h"

#include <algorithm>
#include <numeric>

#include "kit/geometry/circle.h"
#include "kit/geometry/polygon.h"

namespace morvik::kit {

std::vector<int> Random::Range(int min, int max, int requirement, bool isSort) {
  // The difference is widened because max - min can overflow an int.
  if (min >= max || requirement <= 0 || static_cast<long long>(max) - min < requirement) return {};
  if (requirement == 1) return {engine::Random::Range(min, max)};
  // Partial Fisher-Yates over the pool min ... max - 1.
  std::vector<int> pool(static_cast<std::size_t>(static_cast<long long>(max) - min));
  std::iota(pool.begin(), pool.end(), min);
  std::vector<int> out(static_cast<std::size_t>(requirement));
  int size = static_cast<int>(pool.size());
  for (int i = 0; i < requirement; ++i) {
    int j = engine::Random::Range(0, size - i);
    out[static_cast<std::size_t>(i)] = pool[static_cast<std::size_t>(j)];
    // The last live entry fills the drawn slot and the live part shrinks by one, so no value comes
    // up twice. From 10, 11, 12, 13, drawing index 1 yields 11 and leaves 10, 13, 12.
    pool[static_cast<std::size_t>(j)] = pool[static_cast<std::size_t>(size - i - 1)];
  }
  if (isSort) std::sort(out.begin(), out.end());
  return out;
}

engine::Vector3 Random::GetPointOnCircle(engine::Vector3 center, float radius, engine::Vector3 axis, float minDegrees,
                                         float maxDegrees) {
  if (!(radius > 0) || !(minDegrees < maxDegrees)) return center;
  return Circle::GetPoint(center, radius, engine::Random::Range(minDegrees, maxDegrees), axis);
}

engine::Vector2 Random::GetPointInsideRect(engine::Vector2 topLeft, engine::Vector2 bottomRight) {
  float x = engine::Random::Range(topLeft.x, bottomRight.x);
  // The y axis points up here, so the bottom corner supplies the lower bound.
  float y = engine::Random::Range(bottomRight.y, topLeft.y);
  return {x, y};
}

std::vector<engine::Vector2> Random::RandomPointsWithinPolygon(const std::vector<engine::Vector2>& polygonVertices,
                                                               int pointCount) {
  std::vector<TriangleVertices> triangles;
  Polygon::Triangulate(polygonVertices, triangles);
  // When triangulation yields no triangles, the result is empty, not a list of zero points.
  return SamplePoints(triangles, pointCount);
}

std::vector<engine::Vector2> Random::SamplePoints(const std::vector<TriangleVertices>& triangles, int pointCount) {
  if (triangles.empty() || pointCount <= 0) return {};
  std::vector<engine::Vector2> out;
  out.reserve(static_cast<std::size_t>(pointCount));
  for (int i = 0; i < pointCount; ++i) out.push_back(PickRandomPoint(triangles));
  return out;
}

engine::Vector2 Random::PickRandomPoint(const std::vector<TriangleVertices>& triangles) {
  auto t = PickRandomTriangle(triangles);
  if (!t) return {0, 0};
  return Triangle::RandomWithinTriangle((*t)[0], (*t)[1], (*t)[2]);
}

std::optional<TriangleVertices> Random::PickRandomTriangle(const std::vector<TriangleVertices>& triangles) {
  if (triangles.empty()) return std::nullopt;
  float total = 0;
  for (auto& t : triangles) total += Triangle::TriArea(t[0], t[1], t[2]);
  float r = engine::Random::Range(0.f, total);
  for (auto& t : triangles) {
    float area = Triangle::TriArea(t[0], t[1], t[2]);
    // With areas 2 and 6 and a draw of 5, the first triangle is passed, leaving 3, which falls in
    // the second.
    if (r < area) return t;
    r -= area;
  }
  // Reached when the draw equals the total, since the float range includes its upper end, or when
  // rounding leaves a small remainder.
  return triangles.back();
}

// One bit of a single draw decides the sign, so zero is never returned.
int Random::Sign() { return (engine::Random::NextUInt() & 2u) != 0 ? 1 : -1; }

}  // namespace morvik::kit
