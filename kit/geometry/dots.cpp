/*
 * Computes positions on circles, arcs, polygon outlines and segments, returned as ordered lists.
 * Circle and arc points come from Circle::GetPoint; a polygon takes its corners from the circle
 * code and then fills in its sides, while a segment steps along a direction. Counts that cannot
 * produce points return an empty list, but the radius and angle checks do not return early.
 */
#include <cmath>

#include "engine/core/assert.h"
#include "kit/geometry/dots_arc.h"
#include "kit/geometry/dots_circle.h"
#include "kit/geometry/dots_polygon.h"
#include "kit/geometry/dots_segment.h"

namespace morvik::kit {

std::vector<engine::Vector3> DotsCircle::CreateCircleDots(engine::Vector3 center, float radius, int count,
                                                          engine::Vector3 axis, float initialDegrees,
                                                          bool isClockwise) {
  engine::Assert::IsTrue(radius > 0, "The circle's radius must be positive.");
  if (!engine::Assert::IsTrue(count > 0, "The circle needs at least one point.")) return {};
  std::vector<engine::Vector3> out;
  out.reserve(static_cast<std::size_t>(count));
  float step = 360.f / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    // Clockwise runs k from count down to 1: four points from 0 degrees lie at 360, 270, 180 and
    // 90 instead of 0, 90, 180 and 270.
    int k = isClockwise ? count - i : i;
    out.push_back(Circle::GetPoint(center, radius, initialDegrees + step * static_cast<float>(k), axis));
  }
  return out;
}

std::vector<engine::Vector3> DotsArc::CreateArcDots(engine::Vector3 center, float radius, int count,
                                                    float startDegrees, float endDegrees, engine::Vector3 axis) {
  engine::Assert::IsTrue(radius > 0, "The arc's radius must be positive.");
  engine::Assert::IsTrue(startDegrees >= 0 && startDegrees <= 360 && endDegrees >= 0 && endDegrees <= 360,
                         "The arc's angles must lie in [0, 360].");
  engine::Assert::IsTrue(startDegrees <= endDegrees, "The arc must not end before it starts.");
  if (!engine::Assert::IsTrue(count > 0, "The arc needs at least one point.")) return {};
  std::vector<engine::Vector3> out;
  out.reserve(static_cast<std::size_t>(count));
  // Dividing by count - 1 puts the last point on endDegrees: 5 points from 0 to 90 are 22.5
  // degrees apart. One point takes step 0, which avoids a division by zero.
  float step = count > 1 ? (endDegrees - startDegrees) / static_cast<float>(count - 1) : 0.f;
  for (int i = 0; i < count; ++i)
    out.push_back(Circle::GetPoint(center, radius, startDegrees + step * static_cast<float>(i), axis));
  return out;
}

std::vector<engine::Vector3> DotsPolygon::CreatePolygonDots(engine::Vector3 center, float radius, int sidesCount,
                                                            int numberOfCuts, engine::Vector3 axis,
                                                            float initialDegrees, bool isClockwise) {
  engine::Assert::IsTrue(radius > 0, "The polygon's radius must be positive.");
  if (!engine::Assert::IsTrue(sidesCount > 0, "The polygon needs at least one side.")) return {};
  if (!engine::Assert::IsTrue(numberOfCuts >= 0, "The number of cuts must not be negative.")) return {};
  auto corners = DotsCircle::CreateCircleDots(center, radius, sidesCount, axis, initialDegrees, isClockwise);
  std::vector<engine::Vector3> out;
  out.reserve(corners.size() * static_cast<std::size_t>(numberOfCuts + 1));
  for (std::size_t i = 0; i < corners.size(); ++i) {
    // The modulo joins the last corner back to the first, closing the outline.
    engine::Vector3 a = corners[i], b = corners[(i + 1) % corners.size()];
    out.push_back(a);
    // The cuts stop short of b, which the next pass adds as its own corner. A square with one cut
    // gets each side's midpoint, 8 points in all.
    for (int c = 1; c <= numberOfCuts; ++c)
      out.push_back(a + (b - a) * (static_cast<float>(c) / static_cast<float>(numberOfCuts + 1)));
  }
  return out;
}

std::vector<engine::Vector3> DotsSegment::CreateSegmentDots(engine::Vector3 start, engine::Vector3 approximatelyEnd,
                                                            float spacing, RoundingMode roundingMode) {
  if (!(spacing > 0)) return {};
  engine::Vector3 delta = approximatelyEnd - start;
  float ratio = glm::length(delta) / spacing;
  float n = 0;
  // For a length of 10 and a spacing of 4 the ratio is 2.5: Ceiling gives 3 points, the last at 12
  // and past the requested end, while Floor gives 2, the last at 8.
  switch (roundingMode) {
    case RoundingMode::Round:
      n = engine::math::RoundToEven(ratio);
      break;
    case RoundingMode::Ceiling:
      n = std::ceil(ratio);
      break;
    case RoundingMode::Floor:
      n = std::floor(ratio);
      break;
    default:
      return {};
  }
  // Coinciding ends give a ratio of 0 and leave here, so a zero-length delta never reaches
  // Normalized.
  if (!(n > 0)) return {};
  engine::Vector3 dir = engine::math::Normalized(delta);
  std::vector<engine::Vector3> out;
  int count = static_cast<int>(n);
  out.reserve(static_cast<std::size_t>(count));
  // Each point is measured from start, not from the one before, so rounding errors do not add up
  // along the row.
  for (int i = 1; i <= count; ++i) out.push_back(start + dir * (static_cast<float>(i) * spacing));
  return out;
}

}  // namespace morvik::kit
