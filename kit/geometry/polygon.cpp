#include "kit/geometry/polygon.h"

#include <limits>

namespace morvik::kit {
namespace {
float SignedArea(const std::vector<engine::Vector2>& p) {
  float a = 0;
  for (std::size_t q = 0, n = p.size(), prev = n - 1; q < n; prev = q++) a += p[prev].x * p[q].y - p[q].x * p[prev].y;
  return a / 2;
}

// True when p lies inside or on the triangle a, b, c (counter-clockwise).
bool InsideTriangle(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c, engine::Vector2 p) {
  auto cross = [](engine::Vector2 o, engine::Vector2 u, engine::Vector2 v) {
    return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
  };
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Whether (u, v, w) of the remaining vertices `v` is an ear that can be clipped.
bool IsEar(const std::vector<engine::Vector2>& p, const std::vector<int>& idx, int u, int v, int w) {
  engine::Vector2 a = p[idx[u]], b = p[idx[v]], c = p[idx[w]];
  float turn = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (!(turn > std::numeric_limits<float>::denorm_min())) return false;
  for (int k = 0; k < static_cast<int>(idx.size()); ++k) {
    if (k == u || k == v || k == w) continue;
    if (InsideTriangle(a, b, c, p[idx[k]])) return false;
  }
  return true;
}
}  // namespace

std::vector<int> Polygon::Triangulate(const std::vector<engine::Vector2>& points) {
  std::vector<int> out;
  const int n = static_cast<int>(points.size());
  if (n < cVertexCount) return out;
  // Work on a counter-clockwise index list.
  std::vector<int> idx(n);
  bool ccw = SignedArea(points) > 0;
  for (int i = 0; i < n; ++i) idx[i] = ccw ? i : n - 1 - i;

  int remaining = n;
  int guard = 2 * remaining;  // a full pass without an ear means the polygon is not simple
  for (int v = remaining - 1; remaining > 2;) {
    if (guard-- <= 0) break;
    int u = v < remaining ? v : 0;
    v = u + 1 < remaining ? u + 1 : 0;
    int w = v + 1 < remaining ? v + 1 : 0;
    if (IsEar(points, idx, u, v, w)) {
      out.push_back(idx[u]);
      out.push_back(idx[v]);
      out.push_back(idx[w]);
      idx.erase(idx.begin() + v);
      --remaining;
      guard = 2 * remaining;
    }
  }
  return out;
}

std::vector<int> Polygon::Triangulate(const std::vector<engine::Vector2>& points,
                                      std::vector<TriangleVertices>& triangles) {
  std::vector<int> indices = Triangulate(points);
  for (std::size_t i = 0; i + 2 < indices.size(); i += cVertexCount)
    triangles.push_back({points[indices[i]], points[indices[i + 1]], points[indices[i + 2]]});
  return indices;
}

}  // namespace morvik::kit
