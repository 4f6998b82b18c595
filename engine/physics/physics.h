// The physics module's entry points: gravity, the layer collision matrix, ray casts and overlap
// queries. The simulation starts with the first collider or body and steps once per fixed step
// (0.02 s) of the World, after every component's FixedUpdate; enter notifications follow.
// Owner: process-wide state cleared when a World ends. Query results hold handles or pointers
// that are safe within the current frame only.
#pragma once
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"

namespace engine {

struct RaycastHit {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};  // surface normal at the hit, unit
  float distance = 0;       // from the ray's origin, world units
  Ref<Collider> collider;

  Node* node() const {
    Collider* c = collider.Get();
    return c ? c->nodePtr() : nullptr;
  }
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Rays longer than this (world units) are cut to it.
  static constexpr float kMaxRayLength = 10000.f;

  static Vector3 gravity();  // default (0, -9.81, 0), units/s^2
  static void SetGravity(Vector3 gravity);

  // Colliders on layers a and b stop touching each other (or touch again with ignore false).
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);

  // The first collider on `mask` along the ray, within maxDistance. A zero direction hits
  // nothing; a ray starting inside a collider does not hit that collider.
  static std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                           LayerMask mask = LayerMask::All(), bool hitTriggers = true);
  // Colliders on `mask` touching the capsule around the segment point0-point1, by creation id.
  static std::vector<Collider*> OverlapCapsule(Vector3 point0, Vector3 point1, float radius,
                                               LayerMask mask = LayerMask::All(), bool hitTriggers = true);
  static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask = LayerMask::All(),
                                              bool hitTriggers = true);
  // The same into `out` (cleared first), so a caller each step can keep its storage.
  static void OverlapCapsule(Vector3 point0, Vector3 point1, float radius, LayerMask mask, bool hitTriggers,
                             std::vector<Collider*>& out);

  // Pushes nodes' current poses into the simulation now. Queries do this themselves.
  static void SyncTransforms();
};

}  // namespace engine
