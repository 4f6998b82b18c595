// Colliders: the shapes a node takes part in physics with (sphere, box, capsule, triangle mesh),
// solid or trigger, and the contact record that OnCollisionEnter receives.
// Owner: a collider is a component owned by its node; the simulation keeps Bullet objects for it
// and drops them when the collider is destroyed. Handles in Collision own nothing.
//
// Rules that game code relies on:
// - Sizes are in the node's local units and follow its lossy scale (a sphere takes the largest
//   axis scale, a capsule's radius the larger of the two cross axes).
// - A collider belongs to the nearest Body on its node or above (attachedBody()); a collider with
//   no body is static. Two colliders without a body never touch, and two colliders of the same
//   body never touch each other.
// - A disabled collider, or one on an inactive node, takes no part in anything.
// - Enter notifications go to the enabled components of both nodes (and of the body's node when
//   the body sits higher up), once when an overlap begins, after the physics step, in the order of
//   the colliders' creation ids. A pair with a trigger reports OnTriggerEnter; two solids
//   OnCollisionEnter. Triggers report only a real overlap (penetration), solids a touch within
//   kContactOffset.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "engine/math/bounds.h"
#include "engine/math/math.h"

namespace engine {

class Body;
namespace physics_detail {
struct ColliderRec;
class Simulation;
}  // namespace physics_detail

// Surface response. Combined by product across a contact (0.6 x 0.6 = 0.36 friction).
struct PhysicsMaterial {
  float friction = 0.6f;
  float bounciness = 0.f;  // 0: no bounce, 1: elastic
};

enum class ColliderShape { Sphere, Box, Capsule, Mesh };

class Collider : public Component {
 public:
  // Solids within this distance (world units) count as touching.
  static constexpr float kContactOffset = 0.01f;

  ~Collider() override;

  bool isTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);
  // Centre of the shape in the node's local space.
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);
  const PhysicsMaterial& material() const { return material_; }
  void SetMaterial(PhysicsMaterial material);

  virtual ColliderShape shape() const = 0;
  // Unique, increasing in creation order; notifications are dispatched in this order.
  uint64_t id() const { return id_; }
  // Bumped by every change of the shape's definition.
  uint64_t definitionVersion() const { return version_; }
  // The nearest active Body on this node or above it; null for a static collider.
  Body* attachedBody() const;
  // World-space box around the shape as the simulation sees it now; an empty box at the node's
  // position when the collider takes no part.
  Bounds bounds() const;

 protected:
  Collider();
  void Changed();

 private:
  friend class physics_detail::Simulation;
  uint64_t id_ = 0;
  uint64_t version_ = 1;
  bool trigger_ = false;
  Vector3 center_{0, 0, 0};
  PhysicsMaterial material_;
  physics_detail::ColliderRec* rec_ = nullptr;
};

class SphereCollider : public Collider {
 public:
  ColliderShape shape() const override { return ColliderShape::Sphere; }
  float radius() const { return radius_; }
  void SetRadius(float radius);  // local units, negative values read as 0

 private:
  float radius_ = 0.5f;
};

class BoxCollider : public Collider {
 public:
  ColliderShape shape() const override { return ColliderShape::Box; }
  Vector3 size() const { return size_; }  // full edge lengths, local units
  void SetSize(Vector3 size);

 private:
  Vector3 size_{1, 1, 1};
};

class CapsuleCollider : public Collider {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };
  ColliderShape shape() const override { return ColliderShape::Capsule; }
  float radius() const { return radius_; }
  // Full length including both caps; a height below twice the radius makes a sphere.
  float height() const { return height_; }
  Axis direction() const { return direction_; }
  void SetRadius(float radius);
  void SetHeight(float height);
  void SetDirection(Axis axis);

 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
  Axis direction_ = Axis::Y;
};

// A triangle mesh in the node's local space. Concave meshes work for static and kinematic
// colliders; on a dynamic body only a convex one (the hull of the vertices) joins the body.
class MeshCollider : public Collider {
 public:
  ColliderShape shape() const override { return ColliderShape::Mesh; }
  // Three indices per triangle; out-of-range indices drop their triangle.
  void SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
  // The same, copied into the collider's own lists.
  void CopyMesh(std::span<const Vector3> vertices, std::span<const uint32_t> indices);
  // From the pool: a level's rebuilt road copies its meshes into the blocks the last level's left.
  using VertexList = std::vector<Vector3, pool::Allocator<Vector3>>;
  using IndexList = std::vector<uint32_t, pool::Allocator<uint32_t>>;
  const VertexList& vertices() const { return vertices_; }
  const IndexList& indices() const { return indices_; }
  bool convex() const { return convex_; }
  void SetConvex(bool convex);

 private:
  VertexList vertices_;
  IndexList indices_;
  bool convex_ = false;
};

struct ContactPoint {
  Vector3 point{0, 0, 0};   // world position, halfway between the two surfaces
  Vector3 normal{0, 0, 0};  // unit, pointing from the other collider towards the receiving one
  float separation = 0;     // negative while penetrating, world units
};

// What OnCollisionEnter receives: the other side of the contact.
struct Collision {
  Ref<Collider> collider;  // the other collider
  Ref<Body> body;          // its body; empty when it is static
  Vector3 point{0, 0, 0};  // the deepest contact point
  Vector3 normal{0, 0, 0};
  // Velocity of the other collider minus that of the receiving one, just before the step that
  // brought them together (world units per second).
  Vector3 relativeVelocity{0, 0, 0};
  std::vector<ContactPoint> contacts;  // every contact point of the pair, deepest first

  Node* node() const {
    Collider* c = collider.Get();
    return c ? c->nodePtr() : nullptr;
  }
};

}  // namespace engine
