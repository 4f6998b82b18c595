// Plain number helpers: progressions, figurate numbers, primes, circle contact, and the small
// value types that go with them. Static helpers, no state.
#pragma once
#include <cstdint>
#include <vector>

namespace morvik::kit {

enum class RoundingMode : int32_t { Round = 0, Ceiling = 1, Floor = 2 };

struct Point {
  int X = 0;
  int Y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

class RelativePosition {
 public:
  // True when the circles touch or overlap.
  static bool CheckCircleTouch(float x1, float y1, float r1, float x2, float y2, float r2);
};

class Numeric {
 public:
  static float GetArithmeticProgression(int n, float a1, float d);  // a1 + d·(n − 1)
  static float GetGeometricProgression(int n, float a1, float q);   // a1·q^(n − 1); 0 if a1 or q is 0
  static int GetSquareNumbers(int n);                               // n²; −1 for n < 0
  static int GetTriangularNumber(int n);                            // n·(n + 1)/2; −1 for n < 0
  static int GetTermial(int n);                                     // the same
  // n integers in steps of d starting at a1 whose sum is exactly `sum`: the last term takes up the
  // rest. n = 1 gives {a1}; n < 1 gives none (d is 0 in both cases).
  static std::vector<int> GetRoughlyArithmeticProgression(int n, int a1, int sum, int& d);
  // The primes up to `max`; none for max < 2.
  static std::vector<int> GetPrimeNumbers(int max);
};

}  // namespace morvik::kit
