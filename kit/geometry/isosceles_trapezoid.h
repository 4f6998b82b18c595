// Points inside a trapezoid with a horizontal top edge above a horizontal bottom edge, all four
// corners at the same z. Static helpers; random draws use the engine's generator.
#pragma once
#include "engine/math/math.h"

namespace morvik::kit {

class IsoscelesTrapezoid {
 public:
  // The x range of the trapezoid at height y (bottom.y <= y <= top.y is asserted).
  static bool GetMinMaxAlongLeg(engine::Vector3 topLeft, engine::Vector3 topRight, engine::Vector3 bottomLeft,
                                engine::Vector3 bottomRight, float y, float& xMin, float& xMax);
  // A float draw in that x range.
  static float GetRandomValueAlongLeg(engine::Vector3 topLeft, engine::Vector3 topRight,
                                      engine::Vector3 bottomLeft, engine::Vector3 bottomRight, float y);
  // A random point inside: y drawn first, then x along the legs at that y; z of the corners.
  static engine::Vector3 GetPoint(engine::Vector3 topLeft, engine::Vector3 topRight, engine::Vector3 bottomLeft,
                                  engine::Vector3 bottomRight);
};

}  // namespace morvik::kit
