// A path through waypoints, straight or Catmull-Rom, measured by arc length so that a tween along
// it moves at an even speed. Owner: a value type that owns its points and its length table.
#pragma once
#include <vector>

#include "engine/math/math.h"

namespace engine::tween {

enum class PathType { Linear, CatmullRom };

class Path {
 public:
  Path() = default;
  // `resolution`: samples per segment used to measure a curved segment (at least 1).
  Path(std::vector<Vector3> points, PathType type, int resolution);

  float Length() const { return total_; }
  const std::vector<Vector3>& points() const { return points_; }
  // Point at `distance` world units along the path (clamped to the path).
  Vector3 PointAtDistance(float distance) const;
  // Point at a fraction of the length, 0 to 1 (clamped).
  Vector3 PointAt(float fraction) const { return PointAtDistance(fraction * total_); }

 private:
  Vector3 Evaluate(std::size_t segment, float u) const;  // u in [0, 1] within a segment
  Vector3 Control(std::ptrdiff_t i) const;               // points with mirrored ends

  std::vector<Vector3> points_;
  PathType type_ = PathType::Linear;
  // Length table: sample k of the whole path sits at (segment, u) and `distance` along it.
  struct Sample {
    std::size_t segment;
    float u;
    float distance;
  };
  std::vector<Sample> samples_;
  float total_ = 0;
};

}  // namespace engine::tween
