// Real roots of quadratic (and, for a = 0, linear) equations. Static helpers, no state.
#pragma once
#include <vector>

namespace morvik::kit {

// Also the base of the equations of curves (QuadraticEquation).
class Equation {
 public:
  virtual ~Equation() = default;

  // Roots of a·x² + b·x + c = 0, smaller first; none when there is no real root (or when
  // a = b = 0).
  static std::vector<double> SolveQuadraticEquation(double a, double b, double c);
  static std::vector<float> SolveQuadraticEquation(float a, float b, float c);
};

}  // namespace morvik::kit
