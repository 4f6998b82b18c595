/*
 * Computes a triangle's area as half the absolute cross product of two edges, so winding does not
 * matter, and draws random points as weighted sums of the vertices.
 */
#include "kit/geometry/triangle.h"

#include <cmath>

#include "engine/core/random.h"

namespace morvik::kit {

float Triangle::TriArea(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3) {
  engine::Vector2 a = p1 - p2, b = p1 - p3;
  return std::fabs(a.x * b.y - a.y * b.x) / 2;
}

engine::Vector2 Triangle::RandomWithinTriangle(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3) {
  // The root keeps the density even; without it points would crowd towards p1, whose weight is 1 -
  // r1.
  float r1 = std::sqrt(engine::Random::Range(0.f, 1.f));
  float r2 = engine::Random::Range(0.f, 1.f);
  return (1 - r1) * p1 + r1 * (1 - r2) * p2 + r1 * r2 * p3;
}

}  // namespace morvik::kit
