// Parabolic arcs from a start to an end point with a height. Static helpers, no state.
#pragma once
#include <cstdint>

#include "engine/math/math.h"

namespace morvik::kit {

enum class ParabolaYMode : int32_t { None = 0, FixedHeight = 1 };

class Parabola {
 public:
  // The arc point at t (clamped to [0, 1] along x and z); y by `mode`, 0 for an unknown mode.
  static engine::Vector3 GetPoint(engine::Vector3 start, engine::Vector3 end, float height, float t,
                                  ParabolaYMode mode = ParabolaYMode::None);
  // The straight climb from start.y to end.y plus a hump of `height` at t = 0.5 (t unclamped in
  // the hump).
  static float GetPosY_Default(engine::Vector3 start, engine::Vector3 end, float height, float t);
  // A hump of max(height, end.y - start.y) above 0 (not above start.y).
  static float GetPosY_FixedHeight(engine::Vector3 start, engine::Vector3 end, float height, float t);
};

}  // namespace morvik::kit
