// Angle and rotation conversions about an axis (degrees; a missing axis means forward). Static
// helpers; the node overload changes the node it is given and keeps no reference to it.
#pragma once
#include "engine/core/node.h"
#include "engine/math/math.h"

namespace morvik::kit {

class Vector {
 public:
  // Unsigned angle between the vectors, negative when (from × to)·axis < 0; 0 for a zero vector.
  static float AngleOfDirection(engine::Vector3 from, engine::Vector3 to, engine::Vector3 axis = engine::math::kForward);
  // Euler angles, each in [0, 360), of the rotation by `angle` about `axis`.
  static engine::Vector3 AngleToEuler(float angle, engine::Vector3 axis = engine::math::kForward);
  static engine::Quaternion AngleToQuaternion(float angle, engine::Vector3 axis = engine::math::kForward);
  static engine::Quaternion EulerToQuaternion(engine::Vector3 euler);
  // The rotation's angle in degrees, [0, 180] after choosing the axis' sign, and its axis.
  static float QuaternionToAngle(engine::Quaternion q, engine::Vector3& axis);
  // Rotates the node by AngleToEuler(angle, axis) in its own space; nothing for a missing node.
  static void Rotate(engine::Node* node, float angle, engine::Vector3 axis = engine::math::kForward);
  static engine::Vector3 Rotate(engine::Vector3 vector, float angle, engine::Vector3 axis = engine::math::kForward);
};

}  // namespace morvik::kit
