// Body's public API: settings, velocities, forces and sleep. Settings and forces wait on the
// body until the next step's pull; velocities and sleep act on the Bullet body at once when there
// is one.
#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/physics/simulation_state.h"

namespace engine {

// Mass, drag, angular drag, the kinematic switch and constraints come through here; gravity,
// velocities, forces and sleep do not.
void Body::Changed() {
  ++settings_version_;
  Node::NoteSceneChange();
}

using physics_detail::Simulation;

Body::Body() { physics_detail::Register(*this); }
Body::~Body() { physics_detail::Unregister(*this); }

void Body::SetMass(float mass) {
  // Clamped before the comparison, so a second SetMass(0) finds 1e-4 already stored and counts as
  // no change.
  mass = std::max(mass, 1e-4f);
  if (mass_ == mass) return;
  mass_ = mass;
  Changed();
}

void Body::SetDrag(float drag) {
  drag_ = std::max(0.f, drag);
  Changed();
}

void Body::SetAngularDrag(float drag) {
  angular_drag_ = std::max(0.f, drag);
  Changed();
}

void Body::SetUseGravity(bool use) {
  if (use_gravity_ == use) return;
  use_gravity_ = use;
  // Acts at once instead of going through Changed(). A sleeping Bullet body does not feel gravity,
  // so it is woken to respond to the switch.
  if (rec_ && rec_->rb) {
    rec_->rb->setGravity(use ? physics_detail::Bt(Physics::gravity()) : btVector3(0, 0, 0));
    rec_->rb->activate(true);
    sleeping_ = false;
  }
}

void Body::SetKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  Changed();
}

void Body::SetConstraints(uint32_t constraints) {
  if (constraints_ == constraints) return;
  constraints_ = constraints;
  Changed();
}

Vector3 Body::velocity() const {
  if (rec_ && rec_->rb) return physics_detail::Gl(rec_->rb->getLinearVelocity());
  if (kinematic_) return rec_ ? rec_->kinematic_velocity : Vector3(0);
  return velocity_;
}

void Body::SetVelocity(Vector3 velocity) {
  if (kinematic_) return;
  velocity_ = velocity;
  sleeping_ = false;
  if (rec_ && rec_->rb) {
    rec_->rb->setLinearVelocity(physics_detail::Bt(velocity));
    rec_->rb->activate(true);
  }
}

Vector3 Body::angularVelocity() const {
  Vector3 w = rec_ && rec_->rb ? physics_detail::Gl(rec_->rb->getAngularVelocity()) : angular_velocity_;
  if (kinematic_ && !(rec_ && rec_->rb)) w = Vector3(0);
  // Both sources are in radians per second, so the conversion comes last: a stored pi reads as
  // 180.
  return w * math::kRad2Deg;
}

void Body::SetAngularVelocity(Vector3 degreesPerSecond) {
  if (kinematic_) return;
  angular_velocity_ = degreesPerSecond * math::kDeg2Rad;
  sleeping_ = false;
  if (rec_ && rec_->rb) {
    rec_->rb->setAngularVelocity(physics_detail::Bt(angular_velocity_));
    rec_->rb->activate(true);
  }
}

void Body::AddForce(Vector3 force, ForceMode mode) {
  // One NaN or infinity would stay in the running sum and spoil later finite forces too, so the
  // whole call is dropped.
  if (kinematic_ || !std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) return;
  switch (mode) {
    case ForceMode::Force: pending_force_ += force; break;
    // Scaled by mass so both modes share one sum in newtons: 3 units/s^2 on a mass of 2 adds 6.
    // The mass is the one at the call.
    case ForceMode::Acceleration: pending_force_ += force * mass_; break;
    case ForceMode::Impulse: pending_impulse_ += force; break;
    case ForceMode::VelocityChange: pending_impulse_ += force * mass_; break;
  }
  // Only a request: IsSleeping() does not read it, and a Sleep() before the step cancels it.
  pending_wake_ = true;
}

void Body::AddTorque(Vector3 torque, ForceMode mode) {
  if (kinematic_ || !std::isfinite(torque.x) || !std::isfinite(torque.y) || !std::isfinite(torque.z)) return;
  // Acceleration and velocity change take the inertia as 1 about every axis.
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: pending_torque_ += torque; break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: pending_torque_impulse_ += torque; break;
  }
  pending_wake_ = true;
}

void Body::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier, ForceMode mode) {
  if (kinematic_ || !nodePtr()) return;
  Bounds box(node().position(), Vector3(0));
  if (auto* s = Simulation::Find(); s && rec_) {
    s->Sync(false, 0);
    // Tested again after the pull; without a record the box stays a point at the node's position.
    if (rec_) box = s->BoundsOf(*rec_);
  }
  float distance = math::Distance(box.ClosestPoint(position), position);
  float scale = 1.f;
  if (radius > 0) {
    if (distance > radius) return;
    // Linear falloff: radius 10 and distance 4 leave 0.6 of the force, and a distance equal to the
    // radius leaves none.
    scale = 1.f - distance / radius;
  }
  // Lowering the origin tilts the push upwards: a node 3 units away on x, with a modifier of 4, is
  // pushed along (0.6, 0.8, 0). The falloff above still uses the unshifted position.
  Vector3 origin = position - Vector3(0, upwardsModifier, 0);
  Vector3 dir = math::Normalized(node().position() - origin);
  if (dir == Vector3(0)) dir = math::kUp;
  AddForce(dir * (force * scale), mode);
}

void Body::Sleep() {
  sleeping_ = true;
  // Forces added earlier in the same step are dropped with their wake request; one added after
  // Sleep() still wakes the body.
  pending_force_ = pending_impulse_ = pending_torque_ = pending_torque_impulse_ = Vector3(0);
  pending_wake_ = false;
  velocity_ = angular_velocity_ = Vector3(0);
  if (rec_ && rec_->rb) {
    rec_->rb->setLinearVelocity(btVector3(0, 0, 0));
    rec_->rb->setAngularVelocity(btVector3(0, 0, 0));
    // Forced, because Bullet's plain setActivationState leaves a body marked as never deactivating
    // unchanged.
    rec_->rb->forceActivationState(ISLAND_SLEEPING);
  }
}

void Body::WakeUp() {
  sleeping_ = false;
  if (rec_ && rec_->rb) rec_->rb->activate(true);
}

bool Body::IsSleeping() const {
  // Bullet can put a body to sleep by itself, so its state outranks the flag.
  if (rec_ && rec_->rb) return rec_->rb->getActivationState() == ISLAND_SLEEPING;
  return sleeping_;
}

}  // namespace engine
