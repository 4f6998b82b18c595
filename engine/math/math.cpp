#include "engine/math/math.h"

namespace engine::math {

Vector3 EulerAngles(const Quaternion& q) {
  // Rotation matrix of q = Ry * Rx * Rz; read x from m[2][1] (row 1 of the forward column).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[c][r]: column c, row r. Forward column = m[2], up column = m[1], right column = m[0].
  float sx = -m[2][1];
  sx = Clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put the whole roll into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.f);
    if (deg < 0) deg += 360.f;
    if (deg >= 360.f - 1e-4f) deg = 0;
    return deg;
  };
  return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = Normalized(forward);
  if (glm::length(f) < kEpsilon) return Identity();
  Vector3 r = glm::cross(up, f);
  if (glm::length(r) < kEpsilon) {
    // up parallel to forward: pick any perpendicular right.
    r = glm::cross(std::fabs(f.y) < 0.99f ? kUp : kForward, f);
  }
  r = glm::normalize(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns
  return glm::normalize(glm::quat_cast(m));
}

float RoundDigits(float v, int digits) {
  double p = std::pow(10.0, digits);
  return static_cast<float>(std::nearbyint(static_cast<double>(v) * p) / p);
}

float Angle(Vector3 from, Vector3 to) {
  float d = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (d < 1e-15f) return 0;
  return std::acos(Clamp(glm::dot(from, to) / d, -1.f, 1.f)) * kRad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

}  // namespace engine::math
