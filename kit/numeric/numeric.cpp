/*
 * Evaluates number sequences and a circle contact test, with no state shared between calls.
 */
#include "kit/numeric/numeric.h"

#include <algorithm>
#include <cmath>

namespace morvik::kit {

bool RelativePosition::CheckCircleTouch(float x1, float y1, float r1, float x2, float y2, float r2) {
  float dx = x1 - x2, dy = y1 - y2, r = r1 + r2;
  // Comparing squares avoids a square root; equality counts as touching.
  return dx * dx + dy * dy <= r * r;
}

float Numeric::GetArithmeticProgression(int n, float a1, float d) { return a1 + d * static_cast<float>(n - 1); }

float Numeric::GetGeometricProgression(int n, float a1, float q) {
  if (a1 == 0 || q == 0) return 0;
  return a1 * std::pow(q, static_cast<float>(n - 1));
}

int Numeric::GetSquareNumbers(int n) { return n < 0 ? -1 : n * n; }
int Numeric::GetTriangularNumber(int n) { return n < 0 ? -1 : n * (n + 1) / 2; }
int Numeric::GetTermial(int n) { return GetTriangularNumber(n); }

std::vector<int> Numeric::GetRoughlyArithmeticProgression(int n, int a1, int sum, int& d) {
  d = 0;
  if (n < 1) return {};
  if (n == 1) return {a1};
  // Wide arithmetic, floor division (towards minus infinity).
  int64_t num = 2 * (static_cast<int64_t>(sum) - static_cast<int64_t>(n) * a1);
  int64_t den = static_cast<int64_t>(n) * (n - 1);
  int64_t q = num / den;
  // Integer division truncates towards zero, so an inexact negative quotient is lowered by one:
  // -10 / 6 gives -1, then -2.
  if ((num % den != 0) && ((num < 0) != (den < 0))) --q;
  d = static_cast<int>(q);
  std::vector<int> terms;
  int64_t others = 0;
  for (int i = 0; i < n - 1; ++i) {
    terms.push_back(a1 + d * i);
    others += terms.back();
  }
  terms.push_back(static_cast<int>(sum - others));
  return terms;
}

std::vector<int> Numeric::GetPrimeNumbers(int max) {
  if (max < 2) return {};
  std::vector<int> list;
  list.reserve(static_cast<std::size_t>(max - 1));
  for (int v = 2; v <= max; ++v) list.push_back(v);
  // Sieving by the first ⌊√max·2.52/ln max⌋ entries covers every prime up to √max.
  int rounds = static_cast<int>(std::floor(std::sqrt(static_cast<double>(max)) * 2.52 / std::log(static_cast<double>(max))));
  for (int i = 0; i < rounds && i < static_cast<int>(list.size()); ++i) {
    int64_t p = list[static_cast<std::size_t>(i)];
    // Starting at p² keeps p itself; smaller multiples went with smaller primes, which is why the
    // passes must run in ascending order. The 64-bit p keeps p * p from overflowing.
    list.erase(std::remove_if(list.begin(), list.end(), [p](int v) { return v >= p * p && v % p == 0; }), list.end());
  }
  return list;
}

}  // namespace morvik::kit
