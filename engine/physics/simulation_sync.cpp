// Pulling state from the nodes into Bullet: every collider's shape, pose, flags and owner body,
// and every body's compound, settings and pending forces. Runs before each step and before each
// query; what is unchanged since the last pull is skipped.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/physics/simulation_state.h"

namespace engine {
namespace physics_detail {
namespace {

// Bullet scales velocity by (1 - d)^dt per step; we want 1 / (1 + drag dt) per fixed step.
float DampingFor(float drag) {
  if (drag <= 0) return 0;
  double dt = Time::fixedDeltaTime();
  double keep = 1.0 / (1.0 + drag * dt);
  return static_cast<float>(std::clamp(1.0 - std::pow(keep, 1.0 / dt), 0.0, 1.0));
}

}  // namespace

BodyRec* Simulation::OwnerOf(ColliderRec& c, const Node& node) {
  if (body_nodes_.empty()) return nullptr;
  // A node's transform version changes with every reparenting above it, so it also tells us
  // when the chain of ancestors may have changed; so does the scene's state version, which moves
  // with every reparenting anywhere but not with poses, so a moved node keeps its answer.
  const uint64_t state = Node::stateVersion();
  if (c.owner_cache_generation == body_generation_ &&
      (c.owner_cache_version == node.transformVersion() || c.owner_cache_state == state)) {
    c.owner_cache_version = node.transformVersion();
    return c.owner_cache;
  }
  BodyRec* found = nullptr;
  for (const Node* n = &node; n && !found; n = n->parent()) {
    auto it = body_by_node_.find(n);
    if (it != body_by_node_.end()) found = it->second;
  }
  c.owner_cache = found;
  c.owner_cache_version = node.transformVersion();
  c.owner_cache_state = state;
  c.owner_cache_generation = body_generation_;
  return found;
}

void Simulation::EnsureShape(ColliderRec& c, const Node& node) {
  Collider& col = *c.collider;
  bool definition_changed = c.shape_definition != col.definitionVersion();
  if (!definition_changed && c.scale_checked == node.transformVersion()) return;
  Vector3 signed_scale = node.lossyScale();
  Vector3 scale = glm::abs(signed_scale);
  c.scale_checked = node.transformVersion();
  if (!definition_changed && scale == c.shape_scale && c.shape_generation > 0) return;
  if (!definition_changed && ResizeInPlace(c, col, signed_scale, scale)) return;

  Retire(c);
  c.shape_definition = col.definitionVersion();
  c.shape_scale = scale;
  c.scaled_center = col.center() * signed_scale;
  c.shape_ok = false;
  ++c.shape_generation;
  constexpr float kTiny = 1e-6f;
  switch (col.shape()) {
    case ColliderShape::Sphere: {
      float r = static_cast<SphereCollider&>(col).radius() * std::max({scale.x, scale.y, scale.z});
      if (r > kTiny) c.shape = std::make_unique<btSphereShape>(r);
      break;
    }
    case ColliderShape::Box: {
      Vector3 half = static_cast<BoxCollider&>(col).size() * scale * 0.5f;
      float largest = std::max({half.x, half.y, half.z});
      if (largest <= kTiny) break;
      half = glm::max(half, Vector3(1e-4f));
      auto box = std::make_unique<btBoxShape>(Bt(half));
      // The margin sits inside the box and rounds its edges; keep it small (and below the
      // thinnest side) so overlaps near edges are close to exact.
      box->setMargin(std::min(0.01f, 0.5f * std::min({half.x, half.y, half.z})));
      c.shape = std::move(box);
      break;
    }
    case ColliderShape::Capsule: {
      auto& cap = static_cast<CapsuleCollider&>(col);
      int axis = static_cast<int>(cap.direction());
      float along = scale[axis];
      float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      float r = cap.radius() * across;
      float cylinder = std::max(0.f, cap.height() * along - 2 * r);
      if (r <= kTiny) break;
      if (cylinder <= kTiny)
        c.shape = std::make_unique<btSphereShape>(r);
      else if (axis == 0)
        c.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (axis == 1)
        c.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      else
        c.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      break;
    }
    case ColliderShape::Mesh: {
      auto& mc = static_cast<MeshCollider&>(col);
      const auto& v = mc.vertices();
      const auto& idx = mc.indices();
      if (mc.convex()) {
        if (v.size() < 3) break;
        auto hull = std::make_unique<btConvexHullShape>();
        for (auto& p : v) hull->addPoint(Bt(p * signed_scale), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        c.shape = std::move(hull);
        break;
      }
      auto mesh = std::make_unique<btTriangleMesh>();
      for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
        mesh->addTriangle(Bt(v[idx[i]] * signed_scale), Bt(v[idx[i + 1]] * signed_scale),
                          Bt(v[idx[i + 2]] * signed_scale));
      }
      if (mesh->getNumTriangles() == 0) break;
      // An equal mesh made before lends its tree and its bounds (which the shape would otherwise
      // find by going over every triangle six times).
      MeshTree* known = FindTree(*mesh);
      if (known) mesh->setPremadeAabb(known->lo, known->hi);
      auto tri = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, false);
      c.tree = known ? known->tree : BuildTree(*mesh, *tri);
      tri->setOptimizedBvh(c.tree.get());
      tri->setMargin(0.f);
      c.mesh = std::move(mesh);
      c.shape = std::move(tri);
      break;
    }
  }
  c.shape_ok = c.shape != nullptr;
}

Simulation::MeshTree* Simulation::FindTree(btTriangleMesh& mesh) {
  // The triangles as the tree's build reads them: each face's corners through its indices.
  PoolVector<float>& corners = mesh_corners_;
  corners.clear();
  const unsigned char *vertices = nullptr, *indices = nullptr;
  int vertex_count = 0, stride = 0, index_stride = 0, faces = 0;
  PHY_ScalarType type, index_type;
  mesh.getLockedReadOnlyVertexIndexBase(&vertices, vertex_count, type, stride, &indices, index_stride, faces, index_type);
  // What this mesh is made of (floats, 32-bit indices, one part, no scaling); anything else is
  // built alone.
  auto one = [](const btVector3& v) { return v.x() == 1 && v.y() == 1 && v.z() == 1; };
  mesh_keyed_ = type == PHY_FLOAT && index_type == PHY_INTEGER && mesh.getNumSubParts() == 1 && one(mesh.getScaling());
  if (mesh_keyed_) corners.reserve(static_cast<std::size_t>(faces) * 9);  // at once, not doubling up to it
  for (int f = 0; mesh_keyed_ && f < faces; ++f) {
    const auto* face = reinterpret_cast<const unsigned int*>(indices + static_cast<std::size_t>(f) * index_stride);
    for (int j = 0; j < 3; ++j) {
      const auto* v = reinterpret_cast<const float*>(vertices + static_cast<std::size_t>(face[j]) * stride);
      corners.insert(corners.end(), v, v + 3);
    }
  }
  mesh.unLockReadOnlyVertexBase(0);
  uint64_t hash = 1469598103934665603ull;
  for (float x : corners) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    hash = (hash ^ bits) * 1099511628211ull;
  }
  mesh_hash_ = hash;
  if (!mesh_keyed_) return nullptr;
  for (MeshTree& t : mesh_trees_)
    if (t.hash == hash && t.corners == corners) {
      t.used = ++mesh_tree_clock_;
      return &t;
    }
  return nullptr;
}

std::shared_ptr<btOptimizedBvh> Simulation::BuildTree(btTriangleMesh& mesh, const btBvhTriangleMeshShape& shape) {
  // The count beside the tree from the pool; the tree itself is Bullet's to allocate.
  auto tree = std::shared_ptr<btOptimizedBvh>(new btOptimizedBvh(), std::default_delete<btOptimizedBvh>(),
                                              pool::Allocator<btOptimizedBvh>());
  tree->build(&mesh, true, shape.getLocalAabbMin(), shape.getLocalAabbMax());
  if (!mesh_keyed_) return tree;
  // Keep it, in place of the least recently used tree no mesh holds any more.
  MeshTree* slot = nullptr;
  if (mesh_trees_.size() < kMostMeshTrees) {
    slot = &mesh_trees_.emplace_back();
  } else {
    for (MeshTree& t : mesh_trees_)
      if (t.tree.use_count() == 1 && (!slot || t.used < slot->used)) slot = &t;
  }
  if (slot) {
    slot->hash = mesh_hash_;
    // Copied, not swapped: the list the next mesh is read into keeps its room, so a level's new
    // road reads its meshes without growing it again.
    slot->corners.assign(mesh_corners_.begin(), mesh_corners_.end());
    slot->lo = shape.getLocalAabbMin();
    slot->hi = shape.getLocalAabbMax();
    slot->tree = tree;
    slot->grid.reset();
    slot->used = ++mesh_tree_clock_;
  }
  return tree;
}

bool Simulation::ResizeInPlace(ColliderRec& c, Collider& col, Vector3 signed_scale, Vector3 scale) {
  // Only a collider's own object: a body's compound caches its children's bounds.
  if (!c.shape_ok || !c.object || c.member_of) return false;
  constexpr float kTiny = 1e-6f;
  if (col.shape() == ColliderShape::Sphere) {
    float r = static_cast<SphereCollider&>(col).radius() * std::max({scale.x, scale.y, scale.z});
    if (r <= kTiny) return false;
    static_cast<btSphereShape*>(c.shape.get())->setUnscaledRadius(r);
  } else if (col.shape() == ColliderShape::Box) {
    Vector3 half = static_cast<BoxCollider&>(col).size() * scale * 0.5f;
    if (std::max({half.x, half.y, half.z}) <= kTiny) return false;
    half = glm::max(half, Vector3(1e-4f));
    // Made anew in the same place, so it is exactly the box a rebuild would make and the
    // object keeps pointing at it.
    auto* box = static_cast<btBoxShape*>(c.shape.get());
    box->~btBoxShape();
    new (box) btBoxShape(Bt(half));
    box->setMargin(std::min(0.01f, 0.5f * std::min({half.x, half.y, half.z})));
  } else {
    return false;
  }
  c.shape_scale = scale;
  c.scaled_center = col.center() * signed_scale;
  c.resized = true;
  return true;
}

void Simulation::RemoveFromWorld(ColliderRec& c) {
  if (c.object && c.in_world) world_.removeRigidBody(c.object.get());
  c.in_world = false;
}

void Simulation::RemoveObject(ColliderRec& c) {
  RemoveFromWorld(c);
  c.object.reset();
}

void Simulation::Settle(ColliderRec& c, Node& node) {
  c.settled = true;
  node.Watch();  // so the next pull hears when it changes
}

void Simulation::SyncCollider(ColliderRec& c, bool stepping, float dt) {
  Collider& col = *c.collider;
  Node* node = col.nodePtr();
  c.settled = false;
  // A static collider whose node, definition and owner are as last synced has nothing to do.
  if (c.object && c.in_world && !c.owner && node && !c.resized) {
    const uint64_t tv = node->transformVersion();
    const uint64_t def = col.definitionVersion();
    if (tv == c.pose_version && tv == c.scale_checked && def == c.object_definition && def == c.shape_definition &&
        c.object_shape_generation == c.shape_generation && node->layer() == c.proxy.layer &&
        (body_nodes_.empty() || (c.owner_cache_version == tv && c.owner_cache_generation == body_generation_)) &&
        col.isActiveAndEnabled()) {
      Settle(c, *node);
      return;
    }
  }
  bool active = node && col.isActiveAndEnabled();
  BodyRec* owner = active ? OwnerOf(c, *node) : nullptr;
  if (active) EnsureShape(c, *node);
  active = active && c.shape_ok;
  bool concave = col.shape() == ColliderShape::Mesh && !static_cast<MeshCollider&>(col).convex();
  bool dynamic_owner_here = owner && !owner->body->isKinematic() && owner->body->nodePtr() == node;
  bool member = active && dynamic_owner_here && !col.isTrigger() && !concave;
  if (active && dynamic_owner_here && concave && !col.isTrigger() && !c.warned_concave) {
    c.warned_concave = true;
    Log::Warning("MeshCollider on '" + node->name() +
                 "': a concave mesh cannot join a dynamic body; it follows the node instead (make it convex).");
  }
  c.owner = active ? owner : nullptr;
  if (!member) c.member_of = nullptr;
  if (!active || member) {
    RemoveObject(c);
    c.has_step_position = false;
    c.velocity = Vector3(0);
    if (member) {
      owner->next_members.push_back(&c);
    } else if (node) {
      // Out of the world: only a state change, or a new scale of its node (a pose change), can
      // bring it back, and the object is made anew then, so its old pose does not matter.
      c.pose_version = node->transformVersion();
      Settle(c, *node);
    }
    return;
  }

  bool kinematic = owner != nullptr;
  Proxy key;
  key.collider = &c;
  key.layer = node->layer();
  key.owner = owner;
  key.trigger = col.isTrigger();
  bool recreate = !c.object || c.object_kinematic != kinematic || c.object_shape_generation != c.shape_generation;
  if (recreate) {
    RemoveObject(c);
    btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, c.shape.get(), btVector3(0, 0, 0));
    info.m_friction = col.material().friction;
    info.m_restitution = col.material().bounciness;
    c.object = std::make_unique<btRigidBody>(info);
    int flags = c.object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    flags |= kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    c.object->setCollisionFlags(flags);
    c.object->setUserPointer(&c.proxy);
    c.object_kinematic = kinematic;
    c.object_shape_generation = c.shape_generation;
  } else if (c.in_world && !c.proxy.SameFilter(key)) {
    RemoveFromWorld(c);  // pairs are filtered when they form, so re-pair from scratch
  }
  c.proxy = key;
  if (recreate || c.object_definition != col.definitionVersion()) {
    int flags = c.object->getCollisionFlags();
    c.object->setCollisionFlags(key.trigger ? (flags | btCollisionObject::CF_NO_CONTACT_RESPONSE)
                                            : (flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE));
    c.object->setFriction(col.material().friction);
    c.object->setRestitution(col.material().bounciness);
    c.object_definition = col.definitionVersion();
  }

  bool moved = recreate || c.resized || c.pose_version != node->transformVersion();
  c.resized = false;
  if (moved) {
    Quaternion r = node->rotation();
    btTransform t(Bt(r), Bt(node->position() + r * c.scaled_center));
    c.object->setWorldTransform(t);
    if (!c.in_world) c.object->setInterpolationWorldTransform(t);
    c.pose_version = node->transformVersion();
  }
  if (!c.in_world) {
    c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
    world_.addRigidBody(c.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    if (kinematic) c.object->forceActivationState(DISABLE_DEACTIVATION);
    c.in_world = true;
  } else if (moved && (kinematic || !MoveInFixedSet(*c.object))) {
    world_.updateSingleAabb(c.object.get());
  }
  if (stepping && kinematic) {  // a static collider's velocity stays zero
    Vector3 p = Gl(c.object->getWorldTransform().getOrigin());
    c.velocity = c.has_step_position && dt > 0 ? (p - c.step_position) / dt : Vector3(0);
    c.step_position = p;
    c.has_step_position = true;
  }
}

bool Simulation::MoveInFixedSet(btCollisionObject& o) {
  // Bullet moves a static object it is told of into its tree of moving objects, where the next
  // step pairs it against every object in the world, though it can only pair with those that
  // have an owner. While no dynamic body exists, every such object is a kinematic one, updated
  // in every step, so it sits in the moving tree when pairs are found, and the step's pass of the
  // moving tree against the fixed one meets the static object just as well where it is.
  auto* proxy = static_cast<btDbvtProxy*>(o.getBroadphaseHandle());
  if (!proxy || proxy->stage != btDbvtBroadphase::STAGECOUNT || HasDynamicBody()) return false;
  btVector3 lo, hi;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  // The bounds as Bullet's own update makes them: grown by the contact threshold.
  const btVector3 reach(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo -= reach;
  hi += reach;
  btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
  broadphase_.m_sets[1].update(proxy->leaf, volume, gDbvtMargin);
  proxy->m_aabbMin = lo;
  proxy->m_aabbMax = hi;
  // Its pairs may have ended: the step's cleanup looks, as after Bullet's own move.
  broadphase_.m_needcleanup = true;
  return true;
}

void Simulation::RemoveBodyObject(BodyRec& b) {
  if (b.rb && b.in_world) world_.removeRigidBody(b.rb.get());
  b.in_world = false;
  b.rb.reset();
  b.compound.reset();
  b.placeholder.reset();
  b.was_active = false;
}

void Simulation::RebuildBody(BodyRec& b) {
  Body& body = *b.body;
  Node& node = body.node();
  Vector3 lin = body.velocity_, ang = body.angular_velocity_;
  bool sleeping = body.sleeping_;
  if (b.rb) {
    lin = Gl(b.rb->getLinearVelocity());
    ang = Gl(b.rb->getAngularVelocity());
    sleeping = b.rb->getActivationState() == ISLAND_SLEEPING;
  }
  RemoveBodyObject(b);
  for (auto* m : b.members)
    if (m->member_of == &b) m->member_of = nullptr;
  b.members = b.next_members;
  b.member_generations.clear();

  float mass = body.mass_;
  btCollisionShape* shape = nullptr;
  btVector3 inertia(0, 0, 0);
  PhysicsMaterial material;
  if (b.members.empty()) {
    // A body without colliders still falls and takes forces; it touches nothing.
    b.placeholder = std::make_unique<btSphereShape>(0.05f);
    shape = b.placeholder.get();
    btSphereShape(0.5f).calculateLocalInertia(mass, inertia);
  } else {
    b.compound = std::make_unique<btCompoundShape>(false);
    for (std::size_t i = 0; i < b.members.size(); ++i) {
      ColliderRec* m = b.members[i];
      b.compound->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(m->scaled_center)), m->shape.get());
      m->member_of = &b;
      m->child_index = static_cast<int>(i);
      b.member_generations.push_back(m->shape_generation);
    }
    shape = b.compound.get();
    if (b.members.size() == 1 && b.members[0]->scaled_center == Vector3(0))
      b.members[0]->shape->calculateLocalInertia(mass, inertia);
    else
      b.compound->calculateLocalInertia(mass, inertia);
    material = b.members[0]->collider->material();
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_linearDamping = DampingFor(body.drag_);
  info.m_angularDamping = DampingFor(body.angular_drag_);
  info.m_friction = material.friction;
  info.m_restitution = material.bounciness;
  info.m_linearSleepingThreshold = Body::kSleepLinearSpeed;
  info.m_angularSleepingThreshold = Body::kSleepAngularSpeed * math::kDeg2Rad;
  b.rb = std::make_unique<btRigidBody>(info);
  b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  uint32_t k = body.constraints_;
  b.rb->setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1, k & kFreezePositionZ ? 0 : 1));
  b.rb->setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1, k & kFreezeRotationZ ? 0 : 1));
  btTransform t(Bt(node.rotation()), Bt(node.position()));
  b.rb->setWorldTransform(t);
  b.rb->setInterpolationWorldTransform(t);
  b.proxy = Proxy{};
  b.proxy.body = &b;
  b.proxy.layer = node.layer();
  b.proxy.owner = &b;
  b.proxy.solid_shape = !b.members.empty();
  b.rb->setUserPointer(&b.proxy);
  b.rb->setLinearVelocity(Bt(lin));
  b.rb->setAngularVelocity(Bt(ang));
  b.settings_version = body.settings_version_;
  b.written_version = node.transformVersion();
  b.rb->setGravity(body.use_gravity_ ? Bt(Gravity()) : btVector3(0, 0, 0));
  world_.addRigidBody(b.rb.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  b.in_world = true;
  if (sleeping) b.rb->setActivationState(ISLAND_SLEEPING);
  b.was_active = b.rb->isActive();
}

void Simulation::SyncBody(BodyRec& b, bool stepping, float dt) {
  Body& body = *b.body;
  bool dynamic = b.participating && !body.kinematic_;
  if (!dynamic) {
    if (b.rb) {
      body.velocity_ = body.kinematic_ ? Vector3(0) : Gl(b.rb->getLinearVelocity());
      body.angular_velocity_ = body.kinematic_ ? Vector3(0) : Gl(b.rb->getAngularVelocity());
      body.sleeping_ = !body.kinematic_ && b.rb->getActivationState() == ISLAND_SLEEPING;
      RemoveBodyObject(b);
    }
    for (auto* m : b.members)
      if (m->member_of == &b) m->member_of = nullptr;
    b.members.clear();
    if (body.kinematic_) {
      // Forces do not move a kinematic body.
      body.pending_force_ = body.pending_impulse_ = body.pending_torque_ = body.pending_torque_impulse_ = Vector3(0);
      body.pending_wake_ = false;
    }
    if (b.participating && stepping) {
      Vector3 p = body.node().position();
      b.kinematic_velocity = b.has_step_position && dt > 0 ? (p - b.step_position) / dt : Vector3(0);
      b.step_position = p;
      b.has_step_position = true;
    } else if (!b.participating) {
      b.has_step_position = false;
      b.kinematic_velocity = Vector3(0);
    }
    return;
  }
  b.has_step_position = false;
  b.kinematic_velocity = Vector3(0);
  Node& node = body.node();
  bool rebuild = !b.rb || b.next_members != b.members || b.settings_version != body.settings_version_ ||
                 b.proxy.layer != node.layer();
  for (std::size_t i = 0; !rebuild && i < b.members.size(); ++i)
    rebuild = b.members[i]->shape_generation != b.member_generations[i];
  if (rebuild) {
    RebuildBody(b);
  } else {
    if (!b.in_world) {
      world_.addRigidBody(b.rb.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
      b.in_world = true;
    }
    if (node.transformVersion() != b.written_version) {
      // Game code moved the node: the body jumps there, keeping its velocity.
      btTransform t(Bt(node.rotation()), Bt(node.position()));
      b.rb->setWorldTransform(t);
      b.rb->setInterpolationWorldTransform(t);
      b.rb->activate(true);
      world_.updateSingleAabb(b.rb.get());
      b.written_version = node.transformVersion();
    }
  }
  if (stepping) {
    ApplyPending(b);
    b.pre_velocity = Gl(b.rb->getLinearVelocity());
  }
}

void Simulation::ApplyPending(BodyRec& b) {
  Body& body = *b.body;
  bool wake = body.pending_wake_;
  Vector3 zero(0);
  if (body.pending_force_ != zero) b.rb->applyCentralForce(Bt(body.pending_force_)), wake = true;
  if (body.pending_impulse_ != zero) b.rb->applyCentralImpulse(Bt(body.pending_impulse_)), wake = true;
  if (body.pending_torque_ != zero) b.rb->applyTorque(Bt(body.pending_torque_)), wake = true;
  if (body.pending_torque_impulse_ != zero) b.rb->applyTorqueImpulse(Bt(body.pending_torque_impulse_)), wake = true;
  body.pending_force_ = body.pending_impulse_ = body.pending_torque_ = body.pending_torque_impulse_ = zero;
  body.pending_wake_ = false;
  if (wake) {
    b.rb->activate(true);
    body.sleeping_ = false;
  }
}

void Simulation::Sync(bool stepping, float dt) {
  if (syncing_) return;
  // A query with nothing changed since the last pull finds Bullet as that pull left it. Only a
  // step's pull has work of its own (velocities, pending forces), so it always runs.
  const uint64_t scene = Node::sceneVersion();
  if (!stepping && scene == synced_scene_version_ && matrix_generation_ == MatrixGeneration()) return;
  synced_scene_version_ = scene;
  syncing_ = true;
  Node::TakeChangedWatched(changed_);
  bool full = matrix_generation_ != MatrixGeneration();
  if (full) {
    matrix_generation_ = MatrixGeneration();
    for (auto& c : colliders_) RemoveFromWorld(*c);
    for (auto& b : bodies_)
      if (b->rb && b->in_world) {
        world_.removeRigidBody(b->rb.get());
        b->in_world = false;
      }
  }
  std::vector<std::pair<const Node*, BodyRec*>>& nodes = next_body_nodes_;
  nodes.clear();
  for (auto& b : bodies_) {
    b->participating = b->body && b->body->isActiveAndEnabled();
    b->next_members.clear();
    if (b->participating) nodes.emplace_back(b->body->nodePtr(), b.get());
  }
  if (nodes != body_nodes_) {
    body_nodes_.swap(nodes);
    body_by_node_.clear();
    for (auto& [n, b] : body_nodes_) body_by_node_.emplace(n, b);  // the first body of a node wins
    ++body_generation_;
  }
  // Which body each collider belongs to may have changed: every collider is looked at.
  full = full || body_generation_ != synced_body_generation_;
  synced_body_generation_ = body_generation_;
  if (full) {
    unsettled_.clear();
    for (auto& c : colliders_)
      if (c->collider) {
        SyncCollider(*c, stepping, dt);
        if (!c->settled) unsettled_.push_back(c.get());
      }
  } else {
    // The settled colliders of changed nodes and every unsettled one, in id order like a full
    // pass, so Bullet sees its calls in the same order. A settled collider nobody listed is as
    // the last pull left it.
    visit_.clear();
    for (const Node* n : changed_)
      for (auto& comp : n->components())
        if (auto* col = ComponentCast<Collider>(comp.get()); col && col->rec_ && col->rec_->settled)
          visit_.push_back(col->rec_);
    auto by_id = [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; };
    std::sort(visit_.begin(), visit_.end(), by_id);
    order_.clear();
    std::merge(visit_.begin(), visit_.end(), unsettled_.begin(), unsettled_.end(), std::back_inserter(order_), by_id);
    unsettled_.clear();
    for (ColliderRec* c : order_)
      if (c->collider) {
        SyncCollider(*c, stepping, dt);
        if (!c->settled) unsettled_.push_back(c);
      }
  }
  for (auto& b : bodies_)
    if (b->body) SyncBody(*b, stepping, dt);
  if (has_dead_) {
    colliders_.erase(std::remove_if(colliders_.begin(), colliders_.end(), [](auto& c) { return !c->collider; }),
                     colliders_.end());
    bodies_.erase(std::remove_if(bodies_.begin(), bodies_.end(), [](auto& b) { return !b->body; }), bodies_.end());
    has_dead_ = false;
  }
  retired_shapes_.clear();
  retired_meshes_.clear();
  retired_trees_.clear();
  syncing_ = false;
}

}  // namespace physics_detail
}  // namespace engine
