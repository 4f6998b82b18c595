/*
 * Edits what defines a collider and finds the body it belongs to. Construction registers the
 * collider with the physics module and destruction unregisters it. In between, setters only store
 * values and call Changed(), which raises the version and notes the change on the scene and the
 * node; none of them touches a Bullet object.
 */
#include "engine/physics/collider.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/physics/body.h"
#include "engine/physics/simulation.h"

namespace engine {

void Collider::Changed() {
  ++version_;
  Node::NoteSceneChange();
  // A collider may have no node, in which case only the version and the scene note change.
  if (Node* n = nodePtr()) n->NoteChange();
}

Collider::Collider() { physics_detail::Register(*this); }

Collider::~Collider() { physics_detail::Unregister(*this); }

void Collider::SetTrigger(bool trigger) {
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  Changed();
}

void Collider::SetCenter(Vector3 center) {
  if (center_ == center) return;
  center_ = center;
  Changed();
}

void Collider::SetMaterial(PhysicsMaterial material) {
  material_ = material;
  Changed();
}

// Climbs from the collider's own node towards the root. A disabled body is passed over, so an
// enabled one higher up can take its place.
Body* Collider::attachedBody() const {
  for (const Node* n = nodePtr(); n; n = n->parent())
    for (const auto& c : n->components())  // walked in place: contact dispatch asks for every pair
      if (Body* b = ComponentCast<Body>(c.get()); b && b->isActiveAndEnabled()) return b;
  return nullptr;
}

void SphereCollider::SetRadius(float radius) {
  radius = std::max(0.f, radius);
  if (radius_ == radius) return;
  radius_ = radius;
  Changed();
}

void BoxCollider::SetSize(Vector3 size) {
  // Clamped per component: (-1, 2, 3) becomes (0, 2, 3).
  size = glm::max(size, Vector3(0.f));
  if (size_ == size) return;
  size_ = size;
  Changed();
}

void CapsuleCollider::SetRadius(float radius) {
  radius = std::max(0.f, radius);
  if (radius_ == radius) return;
  radius_ = radius;
  Changed();
}

void CapsuleCollider::SetHeight(float height) {
  height = std::max(0.f, height);
  if (height_ == height) return;
  height_ = height;
  Changed();
}

void CapsuleCollider::SetDirection(Axis axis) {
  if (direction_ == axis) return;
  direction_ = axis;
  Changed();
}

// Counts as a change even for identical data, as the lists are not compared.
void MeshCollider::CopyMesh(std::span<const Vector3> vertices, std::span<const uint32_t> indices) {
  vertices_.assign(vertices.begin(), vertices.end());
  indices_.assign(indices.begin(), indices.end());
  Changed();
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
  // The pool-allocated lists are a different vector type, so the arguments cannot be moved in and
  // are copied.
  CopyMesh(vertices, indices);
}

void MeshCollider::SetConvex(bool convex) {
  if (convex_ == convex) return;
  convex_ = convex;
  Changed();
}

}  // namespace engine
