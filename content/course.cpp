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

void BuildCourseCurve(engine::Curve& curve, float length, int level, float straightFor) {
  // Points in z with their sideways offset; the bends sit between the straight start and the
  // straight last stretch, one bump per 30 units, alternating sides.
  std::vector<engine::Vector3> at{{0, 0, 0}};
  const float bendFrom = std::min(straightFor, length), bendTo = std::max(length - kStretch, bendFrom);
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

}  // namespace content
