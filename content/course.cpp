/*
 * Derives a level's course from its number: stretch count, then length, then a curve of Bezier
 * points, and finally a flat strip mesh sampled along a curve. The steps share no state, but
 * StripMesh extends its strip straight along z at both ends, which joins smoothly only because
 * BuildCourseCurve starts and ends heading that way.
 */
#include "content/course.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/math.h"

namespace content {

int CourseStretches(int level) {
  // Levels below 1 count as level 1; unclamped, level -3 would give 4 + (-4) / 2 = 2 stretches.
  const int l = std::max(level, 1);
  return std::min(kFirstStretches + (l - 1) / 2, kMaxStretches);
}

float CourseLength(int level) { return kStretch * static_cast<float>(CourseStretches(level)); }

void BuildCourseCurve(engine::Curve& curve, float length, int level) {
  // Points in z with their sideways offset; the bends sit between the straight start and the
  // straight last stretch, one bump per 30 units, alternating sides.
  std::vector<engine::Vector3> at{{0, 0, 0}};
  // The clamps keep the range from turning negative: length 60 gives 45 to 45, so no bends.
  const float bendFrom = std::min(kStraightStart, length), bendTo = std::max(length - kStretch, bendFrom);
  at.push_back({0, 0, bendFrom});
  // Rounds down: length 75 leaves 15 units and no bump, length 90 leaves 30 and one, at z = 60.
  // With zero bumps the loop, and its division by bumps, never runs.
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
    // A third of the nearer neighbour's distance keeps facing handles from overlapping, so z never
    // runs backwards. With neighbours 45 and 15 units away, h is 5.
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

std::shared_ptr<engine::Mesh> StripMesh(const engine::CurveMath& curve, float halfWidth, float before, float after,
                                        float y, float lineWidth) {
  const float length = curve.TotalLength();
  std::vector<engine::Vector3> centres, rights;
  // Both ends round outwards to whole units, so before = 4.5 starts the strip at -5.
  const int first = -static_cast<int>(std::ceil(before));
  const int last = static_cast<int>(std::ceil(length + after));
  const engine::Vector3 start = curve.CalcPositionByDistance(0), end = curve.CalcPositionByDistance(length);
  for (int i = first; i <= last; ++i) {
    const float d = static_cast<float>(i);
    engine::Vector3 p, t;
    if (d < 0) {
      p = start + engine::Vector3{0, 0, d};
      t = engine::math::kForward;
    } else if (d > length) {
      p = end + engine::Vector3{0, 0, d - length};
      t = engine::math::kForward;
    } else {
      p = curve.CalcPositionAndTangentByDistance(d, t);
    }
    engine::Vector3 r = glm::cross(engine::math::kUp, t);
    // A vertical tangent makes the cross product vanish, and normalising it would yield NaN.
    r = glm::length(r) > 1e-5f ? glm::normalize(r) : engine::math::kRight;
    centres.push_back({p.x, y, p.z});
    rights.push_back(r);
  }

  std::vector<engine::Vector3> v, n;
  std::vector<engine::Vector2> uv;
  std::vector<uint32_t> surface, lines;
  // Adds a band from offset a to offset b (along the right vector) at height dy; its triangles
  // go to `into`.
  auto band = [&](float a, float b, float dy, std::vector<uint32_t>& into) {
    // Bands share the vertex arrays, so indices must start after the vertices already there.
    const auto base = static_cast<uint32_t>(v.size());
    for (std::size_t i = 0; i < centres.size(); ++i) {
      const engine::Vector3 c = centres[i] + engine::Vector3{0, dy, 0};
      v.push_back(c + rights[i] * a);
      v.push_back(c + rights[i] * b);
      n.push_back(engine::math::kUp);
      n.push_back(engine::math::kUp);
      const float s = static_cast<float>(i);
      uv.push_back({0, s});
      uv.push_back({1, s});
    }
    for (uint32_t i = 0; i + 1 < centres.size(); ++i) {
      const uint32_t l0 = base + 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
      // Wound to face up, like the normals, provided a < b.
      into.insert(into.end(), {l0, l1, r0, r0, l1, r1});
    }
  };
  band(-halfWidth, halfWidth, 0, surface);
  if (lineWidth > 0) {
    // The lines lie inside the strip's width, raised slightly so they don't coincide with the
    // surface.
    band(-halfWidth, -halfWidth + lineWidth, 0.01f, lines);
    band(halfWidth - lineWidth, halfWidth, 0.01f, lines);
  }
  auto mesh = std::make_shared<engine::Mesh>("Strip");
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::move(n));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(surface), 0);
  if (lineWidth > 0) mesh->SetTriangles(std::move(lines), 1);
  return mesh;
}

}  // namespace content
