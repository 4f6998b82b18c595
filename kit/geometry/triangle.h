// Areas of triangles and uniform random points inside them (plane, 2D). Static helpers.
#pragma once
#include <array>

#include "engine/math/math.h"

namespace morvik::kit {

// A triangle's three vertices.
using TriangleVertices = std::array<engine::Vector2, 3>;

class Triangle {
 public:
  static float TriArea(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3);
  // Uniform over the triangle; two float draws of the engine's generator.
  static engine::Vector2 RandomWithinTriangle(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3);
};

}  // namespace morvik::kit
