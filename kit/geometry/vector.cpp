/*
 * Converts between angles in degrees, quaternions and Euler angles, and applies rotations to
 * vectors and nodes. AngleToQuaternion is the base of AngleToEuler and of both Rotate overloads,
 * so its handling of a zero axis reaches them all.
 */
#include "kit/geometry/vector.h"

#include <cmath>

namespace morvik::kit {

float Vector::AngleOfDirection(engine::Vector3 from, engine::Vector3 to, engine::Vector3 axis) {
  float lengths = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (lengths < 1e-15f) return 0;
  float angle = engine::math::Angle(from, to);
  // A zero cross product counts as positive, so exactly opposite vectors keep the positive angle.
  return glm::dot(glm::cross(from, to), axis) >= 0 ? angle : -angle;
}

engine::Quaternion Vector::AngleToQuaternion(float angle, engine::Vector3 axis) {
  if (glm::dot(axis, axis) < 1e-20f) return engine::math::Identity();  // no axis, no rotation
  return engine::math::AngleAxis(angle, axis);
}

engine::Vector3 Vector::AngleToEuler(float angle, engine::Vector3 axis) {
  return engine::math::EulerAngles(AngleToQuaternion(angle, axis));
}

engine::Quaternion Vector::EulerToQuaternion(engine::Vector3 euler) { return engine::math::Euler(euler); }

float Vector::QuaternionToAngle(engine::Quaternion q, engine::Vector3& axis) {
  q = glm::normalize(q);
  if (q.w < 0) q = -q;  // the shorter way round
  // As w is the cosine of half the angle, s is the sine of that half and the length of the vector
  // part. Near zero the axis is undefined, so kRight stands in and the division is skipped.
  float s = std::sqrt(std::fmax(0.f, 1 - q.w * q.w));
  axis = s < 1e-6f ? engine::math::kRight : engine::Vector3{q.x, q.y, q.z} / s;
  return 2 * std::acos(engine::math::Clamp(q.w, -1.f, 1.f)) * engine::math::kRad2Deg;
}

void Vector::Rotate(engine::Node* node, float angle, engine::Vector3 axis) {
  if (!node || !node->Alive()) return;
  node->SetLocalRotation(node->localRotation() * engine::math::Euler(AngleToEuler(angle, axis)));
}

engine::Vector3 Vector::Rotate(engine::Vector3 vector, float angle, engine::Vector3 axis) {
  return AngleToQuaternion(angle, axis) * vector;
}

}  // namespace morvik::kit
