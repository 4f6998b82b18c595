// Curve math component: arc length, and world position and tangent at a distance along a Curve.
// Owner: lives on the curve's node and owns only its cache, rebuilt by itself when the curve, or
// its node's scale or shear, changes (moving or turning the node costs no rebuild).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "engine/curve/curve.h"
#include "engine/math/math.h"

namespace engine {

class CurveMath : public Component {
 public:
  static constexpr int kDefaultSectionsPerSegment = 30;
  static constexpr int kMaxSectionsPerSegment = 1000;

  // The curve this component measures: the Curve on its node (looked up when first needed).
  Curve* curve() const;

  // Resolution of the arc-length table: sections per segment, clamped to [1, 1000].
  int sectionsPerSegment() const { return sections_; }
  void SetSectionsPerSegment(int sections);

  // Total length in world units (0 with fewer than two points).
  float TotalLength() const;

  // Distances are world units from the curve's start; those outside [0, TotalLength] clamp to
  // the ends (NaN counts as 0). With one point every distance gives that point; with none, the
  // node's position. Tangents are world-space unit vectors along the curve's direction (zero when
  // the curve has no length). Tangents come from the curve's own derivative, exact at any
  // distance, so there is no separate tangent cache to switch on.
  Vector3 CalcPositionByDistance(float distance) const;
  Vector3 CalcTangentByDistance(float distance) const;
  Vector3 CalcPositionAndTangentByDistance(float distance, Vector3& tangent) const;
  // Ratio of the total length: 0 the start, 1 the end (clamped like distances).
  Vector3 CalcPositionByDistanceRatio(float ratio) const;
  Vector3 CalcTangentByDistanceRatio(float ratio) const;
  // The curve point nearest to `world` (measured on the arc-length table's sections).
  Vector3 CalcPositionByClosestPoint(Vector3 world, float* distance = nullptr) const;

  // Segment `i` joins point i to point i + 1 (the last joins back to the first when closed).
  int SegmentCount() const;
  float SegmentStartDistance(int segment) const;
  float SegmentLength(int segment) const;

  // The arc-length table: sections × segments + 1 samples, in order along the curve.
  int SampleCount() const;
  float SampleDistance(int sample) const;
  Vector3 SamplePositionWorld(int sample) const;
  Vector3 SampleTangentWorld(int sample) const;

  // Forces the next query to rebuild the table (normally never needed).
  void Invalidate() { valid_ = false; }

  // Brings the table up to date, as any query does, and says which answers it gives now: while
  // two stamps are equal, a query with the same arguments gives the same answer.
  struct Stamp {
    uint64_t table = 0;  // changes with every rebuild (process-wide)
    uint64_t pose = 0;   // the node's transform version
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  Stamp AnswerStamp() const;

 private:
  struct Location {
    int segment = -1;
    float t = 0;
  };
  void Ensure() const;
  void Rebuild(const Curve& c) const;
  Location Locate(float distance) const;
  Location SampleLocation(int sample) const;
  Vector3 LocalPosition(Location at) const;
  Vector3 WorldTangent(Location at) const;
  float WorldSpeed(int segment, float t) const;
  float LengthBetween(int segment, float t0, float t1) const;
  Vector3 EmptyPosition() const;
  int CheckedSample(int sample) const;

  int sections_ = kDefaultSectionsPerSegment;
  mutable Ref<Curve> curve_;
  // Cache. Positions are kept in local space and distances in world units; the distances stay
  // valid as long as the node's local-to-world metric (scale and shear) is unchanged.
  mutable bool valid_ = false;
  mutable uint64_t table_stamp_ = 0;
  mutable uint64_t curve_version_ = 0;
  mutable uint64_t transform_version_ = 0;
  mutable int built_sections_ = 0;
  mutable glm::mat3 linear_{1.0f};  // local-to-world linear part at build time
  // Prize arcs and trajectories are made and measured during play, so the tables draw from the pool.
  template <class T>
  using Table = std::vector<T, pool::Allocator<T>>;
  mutable Table<Vector3> controls_;  // 4 local Bezier control points per segment
  mutable Table<float> distances_;   // distance from the start of every sample
  mutable Table<Vector3> samples_;   // local position of every sample
  mutable Table<float> speeds_;      // world speed (per unit of parameter) at both ends of every section
};

}  // namespace engine
