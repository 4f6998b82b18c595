// Bodies: a node that moves under physics (dynamic: gravity, forces, contacts, and its simulated
// pose written back to the node each step) or is moved by game code and pushes others (kinematic).
// Owner: a body is a component owned by its node; the simulation keeps its Bullet body. The solid
// colliders on the body's own node form its shape. Colliders further down, and triggers, follow
// their nodes and report as part of the body, but do not stop or push it: put the solid shapes
// of a dynamic body on its own node. A kinematic body's colliders report contacts with static
// colliders too (a kinematic ball reaching a finish wall).
//
// Changes made between steps (settings, forces, switching kinematic) take effect at the next
// physics step. Velocities are world units per second; angular velocities degrees per second
// about the vector's axis, turning as math::AngleAxis does.
#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

namespace physics_detail {
struct BodyRec;
class Simulation;
}  // namespace physics_detail

enum class ForceMode {
  Force,           // newtons, applied over the next step (mass matters)
  Acceleration,    // units/s^2 over the next step (mass ignored)
  Impulse,         // newton-seconds, at once (mass matters)
  VelocityChange,  // units/s, at once (mass ignored)
};

// Axes a dynamic body may not move or turn along (bit flags).
enum BodyConstraint : uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
};

class Body : public Component {
 public:
  // A dynamic body slower than these for 2 s falls asleep (units/s, degrees/s).
  static constexpr float kSleepLinearSpeed = 0.1f;
  static constexpr float kSleepAngularSpeed = 6.f;

  Body();
  ~Body() override;

  float mass() const { return mass_; }  // kilograms, at least 1e-4
  void SetMass(float mass);
  // Velocity is scaled by 1 / (1 + drag x dt) every step (drag per second, 0: none).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angular_drag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return use_gravity_; }
  void SetUseGravity(bool use);
  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  uint32_t constraints() const { return constraints_; }
  void SetConstraints(uint32_t constraints);

  // Dynamic: the simulated velocity. Kinematic: how fast game code moved the node over the last
  // step (setting it has no effect).
  Vector3 velocity() const;
  void SetVelocity(Vector3 velocity);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 degreesPerSecond);

  // Forces wake the body and act at the next step; a kinematic body ignores them.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // Pushes the body away from `position`: along the line from (position - upwardsModifier on y)
  // to the body's centre, with `force` scaled by 1 - d / radius, d being the distance from
  // `position` to the body's bounds (nothing beyond the radius; radius 0: full force everywhere).
  void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  // A sleeping body does not move until woken (by WakeUp, a force, a velocity, being moved by
  // game code, or an awake body touching it).
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

 private:
  friend class physics_detail::Simulation;
  void Changed();

  float mass_ = 1.f;
  float drag_ = 0.f;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool kinematic_ = false;
  uint32_t constraints_ = kFreezeNone;
  uint64_t settings_version_ = 1;
  uint64_t id_ = 0;

  // Kept while there is no Bullet body (kinematic, not yet simulated), used when one is made.
  Vector3 velocity_{0, 0, 0};
  Vector3 angular_velocity_{0, 0, 0};  // radians per second, Bullet's unit
  bool sleeping_ = false;
  // Accumulated until the next step, world frame: forces (N), impulses (N s), torques (N m) and
  // torque impulses (N m s).
  Vector3 pending_force_{0, 0, 0}, pending_impulse_{0, 0, 0};
  Vector3 pending_torque_{0, 0, 0}, pending_torque_impulse_{0, 0, 0};
  bool pending_wake_ = false;

  physics_detail::BodyRec* rec_ = nullptr;
};

}  // namespace engine
