/*
 * Solves by the discriminant, falling back to the linear case first because the quadratic formula
 * divides by 2a.
 */
#include "kit/numeric/equation.h"

#include <cmath>

namespace morvik::kit {

std::vector<double> Equation::SolveQuadraticEquation(double a, double b, double c) {
  if (a == 0) {
    if (b == 0) return {};
    return {-c / b};
  }
  double d = b * b - 4 * a * c;
  // For 1, -3, 2 the discriminant is 1, giving roots 1 and 2.
  if (d > 0) return {(-b - std::sqrt(d)) / (2 * a), (std::sqrt(d) - b) / (2 * a)};
  if (d == 0) return {-b / (2 * a)};
  return {};
}

std::vector<float> Equation::SolveQuadraticEquation(float a, float b, float c) {
  std::vector<float> out;
  for (double r : SolveQuadraticEquation(static_cast<double>(a), static_cast<double>(b), static_cast<double>(c)))
    out.push_back(static_cast<float>(r));
  return out;
}

}  // namespace morvik::kit
