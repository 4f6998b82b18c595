/*
 * Measures a curve's arc length in world units and answers distance queries with world positions
 * and tangents. Ensure refreshes the cached table when the curve, the resolution or the node's
 * metric has changed. Locate then turns a distance into a segment and a parameter, and the cubic
 * is evaluated there in local space and carried to world by the node's current transform. Locate,
 * LengthBetween and the other private helpers read the cache as it stands, so Ensure must have run
 * before them.
 */
#include "engine/curve/curve_math.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/node.h"

namespace engine {
namespace {

Vector3 Bezier(const Vector3* c, float t) {
  float u = 1 - t;
  return c[0] * (u * u * u) + c[1] * (3 * u * u * t) + c[2] * (3 * u * t * t) + c[3] * (t * t * t);
}

// At t = 0 this is 3 (c[1] - c[0]) and at t = 1 it is 3 (c[3] - c[2]), so it is zero at an end
// whose handle lies on its point.
Vector3 BezierDerivative(const Vector3* c, float t) {
  float u = 1 - t;
  return (c[1] - c[0]) * (3 * u * u) + (c[2] - c[1]) * (6 * u * t) + (c[3] - c[2]) * (3 * t * t);
}

// Three-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr float kGaussX[3] = {-0.7745966692414834f, 0.f, 0.7745966692414834f};
// The weights add up to 2, the length of [-1, 1]; LengthBetween scales by half the interval to
// make up for that.
constexpr float kGaussW[3] = {0.5555555555555556f, 0.8888888888888888f, 0.5555555555555556f};

// Compares the dot products of the matrix columns. A rotation cancels out of transpose(M) * M, so
// a turned node still matches, while scale or shear changes the entries. The tolerance grows with
// the largest entry: a uniform scale of 2 gives entries of 4 and allows 4e-5.
bool SameMetric(const glm::mat3& a, const glm::mat3& b) {
  glm::mat3 ga = glm::transpose(a) * a;
  glm::mat3 gb = glm::transpose(b) * b;
  float scale = 1.f;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) scale = std::max(scale, std::fabs(ga[c][r]));
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r)
      if (std::fabs(ga[c][r] - gb[c][r]) > 1e-5f * scale) return false;
  return true;
}

// Incremented before use, so a built table never carries stamp 0, which Ensure keeps for having no
// curve.
uint64_t g_table_builds = 0;

}  // namespace

Curve* CurveMath::curve() const {
  if (!curve_) {
    curve_ = Ref<Curve>(nodePtr() ? node().GetComponent<Curve>() : nullptr);
    // A newly found curve may have the same version number as the one before it, so the version
    // test in Ensure alone could keep a stale table.
    valid_ = false;
  }
  return curve_.Get();
}

// Nothing is rebuilt here: the next Ensure sees that sections_ differs from built_sections_. Until
// then the table must be indexed with built_sections_.
void CurveMath::SetSectionsPerSegment(int sections) {
  sections_ = std::clamp(sections, 1, kMaxSectionsPerSegment);
}

void CurveMath::Ensure() const {
  Curve* c = curve();
  if (!c) {
    controls_.clear();
    distances_.clear();
    samples_.clear();
    speeds_.clear();
    valid_ = false;
    table_stamp_ = 0;
    return;
  }
  uint64_t tv = node().transformVersion();
  if (valid_ && c->version() == curve_version_ && sections_ == built_sections_) {
    if (tv == transform_version_) return;
    // Stored before the comparison, so each move costs one matrix check, not one per query.
    // linear_ keeps its build-time value, so small scale changes add up against it instead of
    // slipping by one at a time.
    transform_version_ = tv;
    if (SameMetric(glm::mat3(node().localToWorld()), linear_)) return;
  }
  Rebuild(*c);
}

void CurveMath::Rebuild(const Curve& c) const {
  curve_version_ = c.version();
  transform_version_ = node().transformVersion();
  built_sections_ = sections_;
  linear_ = glm::mat3(node().localToWorld());
  valid_ = true;
  table_stamp_ = ++g_table_builds;

  const int segments = c.SegmentCount();
  const int s = sections_;
  controls_.resize(static_cast<std::size_t>(segments) * 4);
  distances_.clear();
  samples_.clear();
  speeds_.clear();
  // The table stays empty but valid, so a curve with a single point is not rebuilt on every query;
  // Locate reports it as segment -1.
  if (segments == 0) return;
  distances_.reserve(static_cast<std::size_t>(segments * s + 1));
  samples_.reserve(static_cast<std::size_t>(segments * s + 1));
  speeds_.reserve(static_cast<std::size_t>(segments * s * 2));

  // Summed in double because adding many short sections to a long float total would lose
  // precision.
  double total = 0;
  for (int seg = 0; seg < segments; ++seg) {
    Vector3* ctrl = &controls_[static_cast<std::size_t>(seg) * 4];
    c.SegmentControlPoints(seg, ctrl);
    float speed0 = WorldSpeed(seg, 0.f);  // a section starts at the speed the one before it ends
    for (int k = 0; k < s; ++k) {
      float t0 = static_cast<float>(k) / static_cast<float>(s);
      float t1 = static_cast<float>(k + 1) / static_cast<float>(s);
      const float speed1 = WorldSpeed(seg, t1);
      // Pushed before the section's length is added, so entry i is where section i starts. Two
      // segments of 30 sections give 60 starts plus the end entry after the loop, 61 in all.
      distances_.push_back(static_cast<float>(total));
      samples_.push_back(Bezier(ctrl, t0));
      // Both end speeds are kept per section, since the speed can jump where two segments meet.
      // Section i owns entries 2i and 2i + 1.
      speeds_.push_back(speed0);
      speeds_.push_back(speed1);
      speed0 = speed1;
      total += LengthBetween(seg, t0, t1);
    }
  }
  distances_.push_back(static_cast<float>(total));
  samples_.push_back(controls_.back());
}

float CurveMath::WorldSpeed(int segment, float t) const {
  return glm::length(linear_ * BezierDerivative(&controls_[static_cast<std::size_t>(segment) * 4], t));
}

// Integrates the speed over [t0, t1]. For a straight segment of length 10 without handles the
// speed is 60 t (1 - t); over [0, 1] the three nodes read 6, 15 and 6, the weighted sum is 20, and
// half of it gives 10.
float CurveMath::LengthBetween(int segment, float t0, float t1) const {
  float half = 0.5f * (t1 - t0), mid = 0.5f * (t0 + t1);
  float sum = 0;
  for (int i = 0; i < 3; ++i) sum += kGaussW[i] * WorldSpeed(segment, mid + half * kGaussX[i]);
  return sum * half;
}

CurveMath::Location CurveMath::SampleLocation(int sample) const {
  const int s = built_sections_;
  const int segments = static_cast<int>(controls_.size() / 4);
  // The end sample has no section after it. With two segments of 30, sample 60 would divide to
  // segment 2, so it becomes segment 1 at t = 1, while sample 30 is segment 1 at t = 0.
  if (sample >= segments * s) return {segments - 1, 1.f};
  return {sample / s, static_cast<float>(sample % s) / static_cast<float>(s)};
}

CurveMath::Location CurveMath::Locate(float distance) const {
  const std::size_t n = distances_.size();
  if (n < 2) return {};
  const float total = distances_.back();
  float d = std::isnan(distance) ? 0.f : std::clamp(distance, 0.f, total);
  // Section i holds d when distances_[i] <= d < distances_[i + 1] (the last one also holds the
  // end). Sections are of similar length on most curves, so guess from the ratio and walk a few
  // steps; fall back to a binary search on uneven curves.
  const std::size_t last = n - 2;
  // At d = total the ratio gives last + 1, hence the min; a curve of zero length skips the
  // division.
  std::size_t i = total > 0 ? std::min(static_cast<std::size_t>(d / total * static_cast<float>(last + 1)), last) : 0;
  for (int steps = 0; steps < 4; ++steps) {
    if (i > 0 && distances_[i] > d)
      --i;
    else if (i < last && distances_[i + 1] <= d)
      ++i;
    else
      break;
  }
  if ((i > 0 && distances_[i] > d) || (i < last && distances_[i + 1] <= d)) {
    std::size_t j = static_cast<std::size_t>(std::upper_bound(distances_.begin(), distances_.end(), d) -
                                             distances_.begin());
    // upper_bound finds the first start beyond d, so the section is the one before it. At the very
    // end it finds nothing, and the clamp yields the last section.
    i = std::clamp<std::size_t>(j, 1, n - 1) - 1;
  }
  const std::size_t j = i + 1;
  const float d0 = distances_[i], d1 = distances_[j];
  Location at = SampleLocation(static_cast<int>(i));
  // A section without length has nothing to interpolate, and the divisions below need a positive
  // length.
  if (!(d1 > d0)) return at;
  const float t0 = at.t, t1 = t0 + 1.f / static_cast<float>(built_sections_);
  // Within a section the arc length s(u), u = t - t0, is modelled by the cubic that matches the
  // sampled speeds at both ends and the section's measured length (exact for a straight segment
  // without handles). A plain linear guess would drift where the parameter speed changes fast,
  // near points without handles, where it drops to 0.
  const float h = t1 - t0, c = d - d0, len = d1 - d0;
  const float v0 = speeds_[2 * i], v1 = speeds_[2 * i + 1];
  const float bq = (len - v0 * h) / (h * h);  // first guess from s(u) = v0 u + bq u²
  // The root is used as 2c / (v0 + sqrt(...)), which stays usable when bq is near 0. With v0 = 0,
  // h = 0.1, len = 0.1 and c = 0.025, bq is 10, root is 1 and u is 0.05.
  const float root = v0 + std::sqrt(std::max(v0 * v0 + 4 * bq * c, 0.f));
  float u = std::clamp(root > 0 ? 2 * c / root : 0.f, 0.f, h);
  // b and k make v0 u + b u² + k u³ reach len with slope v1 at u = h.
  const float b = (3 * len - (2 * v0 + v1) * h) / (h * h);
  const float k = ((v0 + v1) * h - 2 * len) / (h * h * h);
  for (int step = 0; step < 1; ++step) {
    const float slope = v0 + u * (2 * b + 3 * k * u);
    // One Newton step refines the guess; a flat or negative slope would throw it far off, so the
    // guess is kept.
    if (!(slope > 1e-9f)) break;
    u = std::clamp(u - (u * (v0 + u * (b + k * u)) - c) / slope, 0.f, h);
  }
  at.t = t0 + std::clamp(u, 0.f, h);
  return at;
}

Vector3 CurveMath::LocalPosition(Location at) const {
  return Bezier(&controls_[static_cast<std::size_t>(at.segment) * 4], at.t);
}

Vector3 CurveMath::WorldTangent(Location at) const {
  const Vector3* c = &controls_[static_cast<std::size_t>(at.segment) * 4];
  Vector3 d = node().TransformVector(BezierDerivative(c, at.t));
  float len = glm::length(d);
  if (len > 1e-6f) return d / len;
  // The derivative vanishes at a point without handles: take it a little inside the segment
  // (differences of positions would cancel out in single precision there).
  constexpr float kStep = 1e-3f;
  // Stepping towards the middle keeps the parameter within [0, 1]: 0 becomes 0.001 and 1 becomes
  // 0.999.
  d = node().TransformVector(BezierDerivative(c, at.t < 0.5f ? at.t + kStep : at.t - kStep));
  len = glm::length(d);
  if (len > 1e-9f) return d / len;
  // Last resort is the chord between the segment's ends; if they coincide too, the result is zero
  // rather than a division by zero.
  d = node().TransformVector(c[3] - c[0]);
  len = glm::length(d);
  return len > 1e-9f ? d / len : Vector3{0, 0, 0};
}

Vector3 CurveMath::EmptyPosition() const {
  Curve* c = curve();
  if (c && c->pointsCount() > 0) return c->PositionWorld(0);
  return nodePtr() ? node().position() : Vector3{0, 0, 0};
}

CurveMath::Stamp CurveMath::AnswerStamp() const {
  Ensure();
  // The table stamp alone would miss a move or turn, which keeps the table but changes the world
  // answers.
  return {table_stamp_, nodePtr() ? node().transformVersion() : 0};
}

float CurveMath::TotalLength() const {
  Ensure();
  return distances_.empty() ? 0.f : distances_.back();
}

Vector3 CurveMath::CalcPositionByDistance(float distance) const {
  Ensure();
  Location at = Locate(distance);
  if (at.segment < 0) return EmptyPosition();
  return node().TransformPoint(LocalPosition(at));
}

Vector3 CurveMath::CalcTangentByDistance(float distance) const {
  Ensure();
  Location at = Locate(distance);
  if (at.segment < 0) return {0, 0, 0};
  return WorldTangent(at);
}

Vector3 CurveMath::CalcPositionAndTangentByDistance(float distance, Vector3& tangent) const {
  Ensure();
  Location at = Locate(distance);
  if (at.segment < 0) {
    tangent = {0, 0, 0};
    return EmptyPosition();
  }
  tangent = WorldTangent(at);
  return node().TransformPoint(LocalPosition(at));
}

Vector3 CurveMath::CalcPositionByDistanceRatio(float ratio) const {
  return CalcPositionByDistance(ratio * TotalLength());
}

Vector3 CurveMath::CalcTangentByDistanceRatio(float ratio) const {
  return CalcTangentByDistance(ratio * TotalLength());
}

// Projects the point onto the chord between each pair of neighbouring samples, in world space
// because uneven scale can change which is nearest. On a tie the earlier chord wins.
Vector3 CurveMath::CalcPositionByClosestPoint(Vector3 world, float* distance) const {
  Ensure();
  if (distances_.size() < 2) {
    if (distance) *distance = 0;
    return EmptyPosition();
  }
  float best = std::numeric_limits<float>::infinity(), bestDistance = 0;
  Vector3 a = node().TransformPoint(samples_[0]);
  for (std::size_t i = 1; i < samples_.size(); ++i) {
    Vector3 b = node().TransformPoint(samples_[i]);
    Vector3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float f = len2 > 0 ? std::clamp(glm::dot(world - a, ab) / len2, 0.f, 1.f) : 0.f;
    Vector3 q = a + ab * f;
    float d2 = glm::dot(world - q, world - q);
    if (d2 < best) {
      best = d2;
      // The chord fraction is applied to the section's arc length: f = 0.25 between distances 4
      // and 6 gives 4.5.
      bestDistance = distances_[i - 1] + f * (distances_[i] - distances_[i - 1]);
    }
    a = b;
  }
  if (distance) *distance = bestDistance;
  // Evaluated again from the distance, so the result lies on the curve rather than on the chord
  // and agrees with the reported distance.
  return CalcPositionByDistance(bestDistance);
}

int CurveMath::SegmentCount() const {
  Ensure();
  return static_cast<int>(controls_.size() / 4);
}

float CurveMath::SegmentStartDistance(int segment) const {
  // SegmentCount also runs Ensure, so the table is current before it is indexed below.
  if (segment < 0 || segment >= SegmentCount())
    throw std::out_of_range("Curve segment " + std::to_string(segment) + " is out of range");
  return distances_[static_cast<std::size_t>(segment * built_sections_)];
}

float CurveMath::SegmentLength(int segment) const {
  float start = SegmentStartDistance(segment);
  // The call above has already checked the index and refreshed the table. The last segment reads
  // the extra end entry.
  return distances_[static_cast<std::size_t>((segment + 1) * built_sections_)] - start;
}

int CurveMath::SampleCount() const {
  Ensure();
  return static_cast<int>(distances_.size());
}

int CurveMath::CheckedSample(int sample) const {
  if (sample < 0 || sample >= SampleCount())
    throw std::out_of_range("Curve sample " + std::to_string(sample) + " is out of range");
  return sample;
}

float CurveMath::SampleDistance(int sample) const {
  return distances_[static_cast<std::size_t>(CheckedSample(sample))];
}

Vector3 CurveMath::SamplePositionWorld(int sample) const {
  return node().TransformPoint(samples_[static_cast<std::size_t>(CheckedSample(sample))]);
}

Vector3 CurveMath::SampleTangentWorld(int sample) const {
  // At a joint this is the direction of the segment that starts there, so a corner reports its
  // outgoing side.
  return WorldTangent(SampleLocation(CheckedSample(sample)));
}

}  // namespace engine
