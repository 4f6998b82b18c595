#include "content/course.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/math.h"

namespace content {

int CourseStretches(int level) {
  const int l = std::max(level, 1);
  return std::min(kFirstStretches + (l - 1) / 2, kMaxStretches);
}

float CourseLength(int level) { return kStretch * static_cast<float>(CourseStretches(level)); }

void BuildCourseCurve(engine::Curve& curve, float length, int level) {
  // Points in z with their sideways offset; the bends sit between the straight start and the
  // straight last stretch, one bump per 30 units, alternating sides.
  std::vector<engine::Vector3> at{{0, 0, 0}};
  const float bendFrom = std::min(kStraightStart, length), bendTo = std::max(length - kStretch, bendFrom);
  at.push_back({0, 0, bendFrom});
  const int bumps = static_cast<int>((bendTo - bendFrom) / (2 * kStretch));
  const float amplitude = std::min(1.0f + 0.25f * static_cast<float>(level), 3.0f);
  float side = level % 2 == 0 ? 1.f : -1.f;
  for (int i = 0; i < bumps; ++i) {
    const float z = bendFrom + (bendTo - bendFrom) * (static_cast<float>(i) + 0.5f) / static_cast<float>(bumps);
    at.push_back({side * amplitude, 0, z});
    side = -side;
  }
  if (bendTo > bendFrom) at.push_back({0, 0, bendTo});
  if (length > bendTo) at.push_back({0, 0, length});

  std::vector<engine::CurvePoint> points;
  for (std::size_t i = 0; i < at.size(); ++i) {
    // Handles along z only: the curve leaves and enters every point heading straight ahead.
    float gap = 1e9f;
    if (i > 0) gap = std::min(gap, at[i].z - at[i - 1].z);
    if (i + 1 < at.size()) gap = std::min(gap, at[i + 1].z - at[i].z);
    const float h = gap / 3.f;
    engine::CurvePoint p;
    p.position = at[i];
    p.control = engine::CurveControlType::BezierSymmetrical;
    p.control1 = {0, 0, -h};
    p.control2 = {0, 0, h};
    points.push_back(p);
  }
  curve.SetPoints(std::move(points));
}

std::shared_ptr<engine::Mesh> RoadSectionMesh(float halfWidth, float camber, float lineWidth, float depth,
                                              engine::Color surface, engine::Color edge) {
  // Across the top, left to right: the edge line, the surface in four bands, the other edge line.
  // Points where colours change are doubled so that each band keeps its own colour.
  const float inner = halfWidth - lineWidth;
  struct Column {
    float x;
    engine::Color color;
  };
  const std::vector<Column> top{{-halfWidth, edge}, {-inner, edge},   {-inner, surface}, {-inner / 2, surface},
                                {0, surface},       {inner / 2, surface}, {inner, surface},  {inner, edge},
                                {halfWidth, edge}};
  auto height = [&](float x) { return camber * (1 - (x / halfWidth) * (x / halfWidth)); };
  auto slope = [&](float x) { return -2 * camber * x / (halfWidth * halfWidth); };

  std::vector<engine::Vector3> v, n;
  std::vector<engine::Vector4> t;
  std::vector<engine::Color> c;
  std::vector<engine::Vector2> uv;
  std::vector<uint32_t> tri;
  for (float z : {0.f, 1.f})
    for (const Column& col : top) {
      v.push_back({col.x, height(col.x), z});
      n.push_back(glm::normalize(engine::Vector3{-slope(col.x), 1, 0}));
      t.push_back({glm::normalize(engine::Vector3{1, slope(col.x), 0}), 1});
      c.push_back(col.color);
      uv.push_back({(col.x + halfWidth) / (2 * halfWidth), z});
    }
  const auto row = static_cast<uint32_t>(top.size());
  for (uint32_t i = 0; i + 1 < row; ++i) {
    if (top[i].x == top[i + 1].x) continue;  // a colour change, not a band
    const uint32_t a = i, b = i + 1, a1 = row + i, b1 = row + i + 1;
    tri.insert(tri.end(), {a, a1, b, b, a1, b1});  // clockwise seen from above
  }
  // The walls, facing out to the sides.
  for (float side : {-1.f, 1.f}) {
    const auto base = static_cast<uint32_t>(v.size());
    for (float z : {0.f, 1.f})
      for (float y : {height(halfWidth), -depth}) {
        v.push_back({side * halfWidth, y, z});
        n.push_back({side, 0, 0});
        t.push_back({0, 0, side, 1});
        c.push_back(edge);
        uv.push_back({side < 0 ? 0.f : 1.f, z});
      }
    // base: (z0 top, z0 bottom, z1 top, z1 bottom)
    if (side > 0)
      tri.insert(tri.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
    else
      tri.insert(tri.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
  }
  auto mesh = std::make_shared<engine::Mesh>("RoadSection");
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::move(n));
  mesh->SetTangents(std::move(t));
  mesh->SetColors(std::move(c));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(tri), 0);
  return mesh;
}

}  // namespace content
