// The parabola y = A·x² + B·x + C through three points. Value type, no ownership.
#pragma once
#include <cstdint>

#include "engine/math/math.h"
#include "kit/numeric/equation.h"

namespace morvik::kit {

enum class OpenDirection : int32_t { None = 0, Up = 1, Down = 2 };

class QuadraticEquation : public Equation {
 public:
  QuadraticEquation() = default;
  // Points with two equal x give no parabola: A, B, C stay 0 and the direction None.
  QuadraticEquation(engine::Vector2 point1, engine::Vector2 point2, engine::Vector2 point3);

  float A() const { return m_A; }
  float B() const { return m_B; }
  float C() const { return m_C; }
  OpenDirection GetOpenDirection() const { return m_OpenDirection; }
  float GetPoint(float x) const { return m_A * x * x + m_B * x + m_C; }

 private:
  float m_A = 0, m_B = 0, m_C = 0;
  OpenDirection m_OpenDirection = OpenDirection::None;
};

}  // namespace morvik::kit
