/*
 * Computes points on a parabolic arc, with x and z running straight from start to end while the
 * mode selects one of two height formulas.
 */
#include "kit/geometry/parabola.h"

#include <algorithm>

namespace morvik::kit {

engine::Vector3 Parabola::GetPoint(engine::Vector3 start, engine::Vector3 end, float height, float t,
                                   ParabolaYMode mode) {
  float k = engine::math::Clamp01(t);
  float y = 0;
  switch (mode) {
    case ParabolaYMode::None:
      y = GetPosY_Default(start, end, height, t);
      break;
    case ParabolaYMode::FixedHeight:
      y = GetPosY_FixedHeight(start, end, height, t);
      break;
  }
  return {start.x + (end.x - start.x) * k, y, start.z + (end.z - start.z) * k};
}

float Parabola::GetPosY_Default(engine::Vector3 start, engine::Vector3 end, float height, float t) {
  float k = engine::math::Clamp01(t);
  // With start.y 0, end.y 2 and height 3, t = 0.5 gives 1 + 6 - 3 = 4; t = 1.5 gives 2 + 18 - 27 =
  // -7, as the climb stops at end.y but the hump keeps falling.
  return start.y + (end.y - start.y) * k + 4 * height * t - 4 * height * t * t;
}

float Parabola::GetPosY_FixedHeight(engine::Vector3 start, engine::Vector3 end, float height, float t) {
  // A climb greater than the height raises the peak: height 1 with a climb of 3 gives h = 3.
  float h = std::max(height, end.y - start.y);
  return 4 * h * t - 4 * h * t * t;
}

}  // namespace morvik::kit
