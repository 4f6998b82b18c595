// Vectors, rotations and rounding under the engine's conventions: left-handed, y up, z forward,
// x right; angles in degrees; Euler angles apply z, then x, then y. Value types, no ownership.
#pragma once
#ifndef GLM_FORCE_XYZW_ONLY
#error "the build defines GLM_FORCE_XYZW_ONLY for every file (CMakeLists.txt)"
#endif
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;  // w, x, y, z; identity is Quaternion(1, 0, 0, 0)
using Matrix4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

namespace math {
inline constexpr float kPi = 3.14159265358979f;  // half a turn, radians
inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;
inline constexpr float kEpsilon = 1e-5f;

inline const Vector3 kForward{0, 0, 1}, kBack{0, 0, -1}, kUp{0, 1, 0}, kDown{0, -1, 0},
    kRight{1, 0, 0}, kLeft{-1, 0, 0}, kZero{0, 0, 0}, kOne{1, 1, 1};

inline Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

// Rotation of `degrees` about `axis` (clockwise looking along the axis, left-handed).
inline Quaternion AngleAxis(float degrees, Vector3 axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

// Euler angles in degrees, applied z, then x, then y.
inline Quaternion Euler(Vector3 degrees) {
  return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }

// Inverse of Euler(): angles in [0, 360).
Vector3 EulerAngles(const Quaternion& q);

// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quaternion LookRotation(Vector3 forward, Vector3 up = kUp);

inline Vector3 Rotate(const Quaternion& q, Vector3 v) { return q * v; }

// Nearest integer, halves to the even neighbour (banker's rounding).
inline float RoundToEven(float v) { return std::nearbyint(v); }
inline int RoundToEvenInt(float v) { return static_cast<int>(std::nearbyint(v)); }
// Rounds to `digits` decimals, halves to even.
float RoundDigits(float v, int digits);

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8);
}
inline float Distance(Vector3 a, Vector3 b) { return glm::length(a - b); }
inline float Magnitude(Vector3 v) { return glm::length(v); }
inline Vector3 Normalized(Vector3 v) {
  float m = glm::length(v);
  return m > kEpsilon ? v / m : kZero;
}
inline Vector3 Cross(Vector3 a, Vector3 b) { return glm::cross(a, b); }
inline float Dot(Vector3 a, Vector3 b) { return glm::dot(a, b); }
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Clamp01(t); }
// Angle between two vectors, degrees in [0, 180].
float Angle(Vector3 from, Vector3 to);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

// a * b, bit for bit as glm's own product: each column is a[0] * b[j].x + a[1] * b[j].y +
// a[2] * b[j].z + a[3] * b[j].w, summed left to right. glm's portable form works it one float
// at a time; this works a column on four lanes at once, the same operations in the same order.
inline Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  typedef float Lanes __attribute__((vector_size(16)));
  static_assert(sizeof(Lanes) == sizeof(Vector4));
  Lanes a0, a1, a2, a3;
  std::memcpy(&a0, &a[0], sizeof a0);
  std::memcpy(&a1, &a[1], sizeof a1);
  std::memcpy(&a2, &a[2], sizeof a2);
  std::memcpy(&a3, &a[3], sizeof a3);
  Matrix4 out;
  for (int j = 0; j < 4; ++j) {
    const Vector4 bj = b[j];
    Lanes c = a0 * bj.x + a1 * bj.y + a2 * bj.z + a3 * bj.w;
    std::memcpy(&out[j], &c, sizeof c);
  }
  return out;
}
}  // namespace math

}  // namespace engine
