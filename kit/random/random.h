// Random choices of the kit: weighted draws in percent, distinct integers, a random sign, and points on
// circles, in rectangles and in polygons. Static helpers; every draw uses the engine's generator
// (float ranges include both ends, integer ranges exclude the upper end).
#pragma once
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/math/math.h"
#include "essential/difficulty/percent_draw.h"
#include "kit/geometry/triangle.h"

namespace morvik::kit {

class Random {
 public:
  // The target whose percent the draw falls in; T{} when the arrays differ in length or the
  // percents add up to less than the draw. The percents need not add up to 100.
  template <class T>
  static T RandomByProbability(std::span<const T> targets, std::span<const int> probabilities) {
    if (targets.size() != probabilities.size()) return T{};
    int i = essential::PercentDraw::Draw(probabilities);
    return i < 0 ? T{} : targets[static_cast<std::size_t>(i)];
  }
  template <class T>
  static T RandomByProbability(const std::vector<T>& targets, const std::vector<int>& probabilities) {
    return RandomByProbability<T>(std::span<const T>(targets), std::span<const int>(probabilities));
  }
  // Lists written at the call: drawn from where they stand, with nothing copied.
  template <class T>
  static T RandomByProbability(std::initializer_list<T> targets, std::initializer_list<int> probabilities) {
    return RandomByProbability<T>(std::span<const T>(targets.begin(), targets.size()),
                                  std::span<const int>(probabilities.begin(), probabilities.size()));
  }

  // Over (key, weight) pairs in their order: false unless the non-negative weights add up to
  // exactly 100; otherwise true with the drawn key in `result`.
  template <class K>
  static bool RandomByProbability(const std::vector<std::pair<K, int>>& data, K& result) {
    long long total = 0;
    for (auto& [key, weight] : data)
      if (weight >= 0) total += weight;
    if (total != 100) return false;
    int r = engine::Random::Range(0, 100);
    long long running = 0;
    for (auto& [key, weight] : data) {
      running += weight;
      if (r < running) {
        result = key;
        return true;
      }
    }
    return false;
  }

  // `requirement` distinct integers from [min, max), ascending with isSort; none when
  // min >= max, requirement <= 0 or the range holds fewer than `requirement` values.
  static std::vector<int> Range(int min, int max, int requirement, bool isSort);

  // A point of the circle around `center` (normal `axis`: forward, up or right) at a drawn angle
  // in [minDegrees, maxDegrees]; the centre unless radius > 0 and minDegrees < maxDegrees.
  static engine::Vector3 GetPointOnCircle(engine::Vector3 center, float radius, engine::Vector3 axis,
                                          float minDegrees, float maxDegrees);
  static engine::Vector2 GetPointInsideRect(engine::Vector2 topLeft, engine::Vector2 bottomRight);

  // `pointCount` uniform points inside the polygon (vertices in order); none when it cannot be
  // triangulated.
  static std::vector<engine::Vector2> RandomPointsWithinPolygon(const std::vector<engine::Vector2>& polygonVertices,
                                                                int pointCount);
  static std::vector<engine::Vector2> SamplePoints(const std::vector<TriangleVertices>& triangles, int pointCount);
  // A uniform point of the area-weighted triangle; the zero point when there is none.
  static engine::Vector2 PickRandomPoint(const std::vector<TriangleVertices>& triangles);
  // A triangle drawn by area; none for an empty list.
  static std::optional<TriangleVertices> PickRandomTriangle(const std::vector<TriangleVertices>& triangles);

  static int Sign();  // −1 or +1
};

}  // namespace morvik::kit
