/*
 * Measures a path once, on construction, by summing the straight chords between sampled points
 * into a table of running distances. A lookup by distance searches that table for the two samples
 * around it, interpolates the curve parameter between them and evaluates the segment there. More
 * samples per curved segment bring the speed closer to even.
 */
#include "engine/tween/path.h"

#include <algorithm>

namespace engine::tween {

Path::Path(std::vector<Vector3> points, PathType type, int resolution) : points_(std::move(points)), type_(type) {
  if (points_.empty()) return;
  // A straight segment is measured exactly by its one chord.
  int steps = type_ == PathType::Linear ? 1 : std::max(1, resolution);
  samples_.push_back({0, 0, 0});
  Vector3 prev = points_[0];
  float total = 0;
  for (std::size_t seg = 0; seg + 1 < points_.size(); ++seg) {
    for (int k = 1; k <= steps; ++k) {
      float u = static_cast<float>(k) / static_cast<float>(steps);
      Vector3 p = Evaluate(seg, u);
      total += glm::length(p - prev);
      prev = p;
      samples_.push_back({seg, u, total});
    }
  }
  total_ = total;
}

// With points at 0 and 10, Control(-1) gives -10 and Control(2) gives 20. A single point mirrors
// onto itself.
Vector3 Path::Control(std::ptrdiff_t i) const {
  auto n = static_cast<std::ptrdiff_t>(points_.size());
  // Beyond either end, mirror the neighbour so the curve leaves and arrives along its chord.
  if (i < 0) return points_[0] * 2.f - points_[std::min<std::ptrdiff_t>(1, n - 1)];
  if (i >= n) return points_[n - 1] * 2.f - points_[std::max<std::ptrdiff_t>(0, n - 2)];
  return points_[static_cast<std::size_t>(i)];
}

Vector3 Path::Evaluate(std::size_t segment, float u) const {
  auto i = static_cast<std::ptrdiff_t>(segment);
  Vector3 p1 = Control(i), p2 = Control(i + 1);
  if (type_ == PathType::Linear) return p1 + (p2 - p1) * u;
  Vector3 p0 = Control(i - 1), p3 = Control(i + 2);
  float u2 = u * u, u3 = u2 * u;
  return 0.5f * ((2.f * p1) + (p2 - p0) * u + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * u2 +
                 (3.f * p1 - p0 - 3.f * p2 + p3) * u3);
}

Vector3 Path::PointAtDistance(float distance) const {
  if (points_.empty()) return math::kZero;
  if (samples_.size() < 2 || total_ <= 0) return distance <= 0 ? points_.front() : points_.back();
  if (distance <= 0) return points_.front();
  if (distance >= total_) return points_.back();
  // The first sample has distance 0, so for a distance strictly between 0 and total_ the result is
  // never begin() and it - 1 exists.
  auto it = std::lower_bound(samples_.begin(), samples_.end(), distance,
                             [](const Sample& s, float d) { return s.distance < d; });
  const Sample& hi = *it;
  const Sample& lo = *(it - 1);
  float span = hi.distance - lo.distance;
  float f = span > 0 ? (distance - lo.distance) / span : 0;
  // Samples of one segment interpolate u; a boundary sample belongs to the next segment at u = 0.
  float uLo = lo.segment == hi.segment ? lo.u : 0.f;
  // With lo at the end of segment 0 and hi at u = 0.5 of segment 1, halfway between them is u =
  // 0.25 of segment 1.
  return Evaluate(hi.segment, uLo + (hi.u - uLo) * f);
}

}  // namespace engine::tween
