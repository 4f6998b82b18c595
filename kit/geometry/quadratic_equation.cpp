/*
 * Fits a parabola through three points by expanding the Lagrange form and collecting its terms by
 * power of x.
 */
#include "kit/geometry/quadratic_equation.h"

namespace morvik::kit {

QuadraticEquation::QuadraticEquation(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3) {
  float x1 = p1.x, x2 = p2.x, x3 = p3.x;
  float d1 = (x1 - x2) * (x1 - x3);
  float d2 = (x2 - x1) * (x2 - x3);
  float d3 = (x3 - x1) * (x3 - x2);
  if (d1 == 0 || d2 == 0 || d3 == 0) return;
  // The points (0, 0), (1, 1) and (2, 4) give 0, -1 and 2 here, hence A = 1, B = 0, C = 0 and Up.
  float y1 = p1.y / d1, y2 = p2.y / d2, y3 = p3.y / d3;
  m_A = y1 + y2 + y3;
  m_B = -y1 * (x2 + x3) - y2 * (x1 + x3) - y3 * (x1 + x2);
  m_C = y1 * x2 * x3 + y2 * x1 * x3 + y3 * x1 * x2;
  m_OpenDirection = m_A == 0 ? OpenDirection::None : (m_A > 0 ? OpenDirection::Up : OpenDirection::Down);
}

}  // namespace morvik::kit
