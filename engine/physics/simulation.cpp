// The simulation behind colliders and bodies: one Bullet dynamics world, stepped once per fixed
// step from the World's physics hook. Before each step (and before each query) the simulation
// pulls every collider's and body's state from the nodes; after the step it writes dynamic poses
// back, reads Bullet's contact manifolds, compares them with the previous step's pairs and only
// then calls the game's enter handlers, so no game code runs inside Bullet.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/simulation.h"

#include "engine/core/failure.h"

namespace engine {
namespace physics_detail {
namespace {

btVector3 Bt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
Vector3 Gl(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
btQuaternion Bt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quaternion Gl(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

struct GravitySetting {
  Vector3 value{0, -9.81f, 0};
};
Vector3& Gravity() { return ProcessSingleton<GravitySetting>().value; }

// Bullet scales velocity by (1 - d)^dt per step; we want 1 / (1 + drag dt) per fixed step.
float DampingFor(float drag) {
  if (drag <= 0) return 0;
  double dt = Time::fixedDeltaTime();
  double keep = 1.0 / (1.0 + drag * dt);
  return static_cast<float>(std::clamp(1.0 - std::pow(keep, 1.0 / dt), 0.0, 1.0));
}

// The shortest rotation turning unit vector `from` onto unit vector `to`.
Quaternion FromTo(Vector3 from, Vector3 to) {
  float d = glm::dot(from, to);
  if (d > 1 - 1e-6f) return math::Identity();
  if (d < -1 + 1e-6f) {
    Vector3 axis = std::fabs(from.x) < 0.9f ? glm::cross(from, math::kRight) : glm::cross(from, math::kForward);
    return glm::angleAxis(3.14159265f, glm::normalize(axis));
  }
  return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(from, to)));
}

}  // namespace

struct BodyRec;
struct ColliderRec;

// The user pointer of every Bullet object we make: what it stands for, and the inputs of the
// pair filter as of the last sync.
struct Proxy {
  ColliderRec* collider = nullptr;  // a collider's own object
  BodyRec* body = nullptr;          // a dynamic body (a compound of its colliders)
  int layer = 0;
  const BodyRec* owner = nullptr;  // the body the object belongs to; null when static
  bool solid_shape = true;         // false for a body's placeholder (a body without colliders)
  bool trigger = false;

  bool SameFilter(const Proxy& o) const {
    return layer == o.layer && owner == o.owner && solid_shape == o.solid_shape && trigger == o.trigger;
  }
};

struct ColliderRec {
  Collider* collider = nullptr;  // null once the collider is destroyed
  Ref<Collider> ref;
  uint64_t id = 0;

  // Shape, built for the node's scale.
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> mesh;
  bool shape_ok = false;
  uint64_t shape_definition = 0;  // the collider's definitionVersion() it was built from
  uint64_t scale_checked = 0;     // node transform version the scale was last compared at
  Vector3 shape_scale{0, 0, 0};
  Vector3 scaled_center{0, 0, 0};
  uint64_t shape_generation = 0;  // bumped on every rebuild
  bool resized = false;           // the shape was resized in place; its object's bounds are stale
  bool warned_concave = false;

  // The collider's own Bullet object (static, kinematic, trigger, or following a body's node).
  std::unique_ptr<btRigidBody> object;
  bool in_world = false;
  bool object_kinematic = false;
  uint64_t object_shape_generation = 0;
  uint64_t object_definition = 0;  // definition its flags and material were set from
  uint64_t pose_version = 0;
  Proxy proxy;

  // Motion over the last step, for contact reports.
  Vector3 step_position{0, 0, 0};
  bool has_step_position = false;
  Vector3 velocity{0, 0, 0};

  BodyRec* owner = nullptr;      // attached body as of the last sync
  BodyRec* member_of = nullptr;  // part of that body's compound shape
  int child_index = -1;
  BodyRec* owner_cache = nullptr;
  uint64_t owner_cache_version = 0, owner_cache_generation = 0;
};

struct BodyRec {
  Body* body = nullptr;  // null once the body is destroyed
  uint64_t id = 0;
  bool participating = false;

  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;
  bool in_world = false;
  bool was_active = false;
  std::vector<ColliderRec*> members, next_members;
  std::vector<uint64_t> member_generations;
  uint64_t settings_version = 0;
  uint64_t written_version = 0;  // node transform version right after our last write
  Vector3 pre_velocity{0, 0, 0};
  Proxy proxy;

  // Kinematic motion.
  Vector3 step_position{0, 0, 0};
  bool has_step_position = false;
  Vector3 kinematic_velocity{0, 0, 0};
};

namespace {
Proxy* ProxyOf(const btCollisionObject* o) { return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr; }
Proxy* ProxyOf(const btBroadphaseProxy* p) {
  return p ? ProxyOf(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Proxy* a = ProxyOf(p0);
    const Proxy* b = ProxyOf(p1);
    if (!a || !b || !a->solid_shape || !b->solid_shape) return false;
    if (!a->owner && !b->owner) return false;             // two static colliders
    if (a->owner && a->owner == b->owner) return false;   // parts of one body
    return LayersCollide(a->layer, b->layer);
  }
};

// Filter shared by the queries.
bool QueryAccepts(const btBroadphaseProxy* p, LayerMask mask, bool hitTriggers) {
  const Proxy* px = ProxyOf(p);
  if (!px || !px->solid_shape) return false;
  if (!mask.Contains(px->layer)) return false;
  return hitTriggers || !px->trigger;
}
}  // namespace

class Simulation {
 public:
  static Simulation& Get();
  static Simulation* Find();

  Simulation();
  ~Simulation();

  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(Body& b);
  void Remove(Body& b);

  void Sync(bool stepping, float dt);
  void Step(float dt);
  void ApplyGravity();

  std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                    bool hitTriggers);
  std::vector<Collider*> Overlap(btConvexShape& shape, const btTransform& pose, LayerMask mask, bool hitTriggers);
  Bounds BoundsOf(const ColliderRec& c) const;
  Bounds BoundsOf(const BodyRec& b) const;

 private:
  struct Contact {
    ColliderRec* a;
    ColliderRec* b;  // a->id < b->id
    float distance;
    Vector3 point;
    Vector3 normal;  // from b towards a
  };
  struct Event {
    Ref<Collider> a, b;
    bool trigger;
    std::vector<ContactPoint> contacts;  // normals from b towards a, deepest first
    Vector3 velocity_a, velocity_b;
  };

  BodyRec* OwnerOf(ColliderRec& c, const Node& node);
  void EnsureShape(ColliderRec& c, const Node& node);
  bool ResizeInPlace(ColliderRec& c, Collider& col, Vector3 signed_scale, Vector3 scale);
  void SyncCollider(ColliderRec& c, bool stepping, float dt);
  void SyncBody(BodyRec& b, bool stepping, float dt);
  void RebuildBody(BodyRec& b);
  void RemoveObject(ColliderRec& c);
  void RemoveFromWorld(ColliderRec& c);
  void RemoveBodyObject(BodyRec& b);
  void ApplyPending(BodyRec& b);
  void WriteBack();
  void CollectAndDispatch();
  ColliderRec* Resolve(const btCollisionObject* o, int index) const;
  static Vector3 VelocityOf(const ColliderRec& c);
  void Retire(ColliderRec& c);

  PairFilter filter_;  // outlives the world that calls it
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};

  std::vector<std::unique_ptr<ColliderRec>> colliders_;  // creation order
  std::vector<std::unique_ptr<BodyRec>> bodies_;         // creation order
  std::vector<std::unique_ptr<btCollisionShape>> retired_shapes_;
  std::vector<std::unique_ptr<btTriangleMesh>> retired_meshes_;
  std::vector<std::pair<const Node*, BodyRec*>> body_nodes_;
  std::unordered_map<const Node*, BodyRec*> body_by_node_;
  uint64_t body_generation_ = 1;
  uint64_t matrix_generation_ = 0;
  std::vector<std::pair<uint64_t, uint64_t>> pairs_;  // touching pairs after the last step, sorted
  uint64_t next_id_ = 1;
  bool has_dead_ = false;
  bool syncing_ = false;
};

namespace {
std::unique_ptr<Simulation>& Instance() {
  static std::unique_ptr<Simulation> instance;
  return instance;
}
}  // namespace

Simulation& Simulation::Get() {
  auto& s = Instance();
  if (!s) {
    s = std::make_unique<Simulation>();
    Statics::OnReset([] { Instance().reset(); });
  }
  return *s;
}

Simulation* Simulation::Find() { return Instance().get(); }

Simulation::Simulation() {
  world_.setGravity(Bt(Gravity()));
  world_.getPairCache()->setOverlapFilterCallback(&filter_);
  // Static colliders only move when game code moves them; we refresh those boxes ourselves.
  world_.setForceUpdateAllAabbs(false);
  // Pair moved boxes once per step rather than on every move: a moving course moves hundreds.
  broadphase_.m_deferedcollide = true;
}

namespace {
const ModuleHookRegistration kSimulationHook(ModuleHook::Simulation, [](float dt) {
  if (auto* s = Simulation::Find()) s->Step(dt);
});
}  // namespace

Simulation::~Simulation() {
  for (auto& b : bodies_) {
    RemoveBodyObject(*b);
    if (b->body) b->body->rec_ = nullptr;
  }
  for (auto& c : colliders_) {
    RemoveObject(*c);
    if (c->collider) c->collider->rec_ = nullptr;
  }
}

// ---- registration ----------------------------------------------------------------------------

void Simulation::Add(Collider& c) {
  auto rec = std::make_unique<ColliderRec>();
  rec->collider = &c;
  rec->ref = Ref<Collider>(&c);
  rec->id = next_id_++;
  c.id_ = rec->id;
  c.rec_ = rec.get();
  colliders_.push_back(std::move(rec));
}

void Simulation::Remove(Collider& c) {
  ColliderRec* rec = c.rec_;
  c.rec_ = nullptr;
  if (!rec) return;
  RemoveObject(*rec);
  Retire(*rec);  // a body's compound may still point at the shape until it is rebuilt
  rec->collider = nullptr;
  rec->ref.Reset();
  has_dead_ = true;
}

void Simulation::Add(Body& b) {
  auto rec = std::make_unique<BodyRec>();
  rec->body = &b;
  rec->id = next_id_++;
  b.id_ = rec->id;
  b.rec_ = rec.get();
  bodies_.push_back(std::move(rec));
}

void Simulation::Remove(Body& b) {
  BodyRec* rec = b.rec_;
  b.rec_ = nullptr;
  if (!rec) return;
  RemoveBodyObject(*rec);
  for (auto* m : rec->members) m->member_of = nullptr;
  rec->members.clear();
  rec->body = nullptr;
  ++body_generation_;
  has_dead_ = true;
}

void Simulation::Retire(ColliderRec& c) {
  if (c.shape) retired_shapes_.push_back(std::move(c.shape));
  if (c.mesh) retired_meshes_.push_back(std::move(c.mesh));
}

// ---- pulling state from the nodes ------------------------------------------------------------

BodyRec* Simulation::OwnerOf(ColliderRec& c, const Node& node) {
  if (body_nodes_.empty()) return nullptr;
  // A node's transform version changes with every reparenting above it, so it also tells us
  // when the chain of ancestors may have changed.
  if (c.owner_cache_version == node.transformVersion() && c.owner_cache_generation == body_generation_)
    return c.owner_cache;
  BodyRec* found = nullptr;
  for (const Node* n = &node; n && !found; n = n->parent()) {
    auto it = body_by_node_.find(n);
    if (it != body_by_node_.end()) found = it->second;
  }
  c.owner_cache = found;
  c.owner_cache_version = node.transformVersion();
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
      auto tri = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
      tri->setMargin(0.f);
      c.mesh = std::move(mesh);
      c.shape = std::move(tri);
      break;
    }
  }
  c.shape_ok = c.shape != nullptr;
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

void Simulation::SyncCollider(ColliderRec& c, bool stepping, float dt) {
  Collider& col = *c.collider;
  Node* node = col.nodePtr();
  // A static collider whose node, definition and owner are as last synced has nothing to do.
  if (c.object && c.in_world && !c.owner && node && !c.resized) {
    const uint64_t tv = node->transformVersion();
    const uint64_t def = col.definitionVersion();
    if (tv == c.pose_version && tv == c.scale_checked && def == c.object_definition && def == c.shape_definition &&
        c.object_shape_generation == c.shape_generation && node->layer() == c.proxy.layer &&
        (body_nodes_.empty() || (c.owner_cache_version == tv && c.owner_cache_generation == body_generation_)) &&
        col.isActiveAndEnabled())
      return;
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
    if (member) owner->next_members.push_back(&c);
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
  } else if (moved) {
    world_.updateSingleAabb(c.object.get());
  }
  if (stepping && kinematic) {  // a static collider's velocity stays zero
    Vector3 p = Gl(c.object->getWorldTransform().getOrigin());
    c.velocity = c.has_step_position && dt > 0 ? (p - c.step_position) / dt : Vector3(0);
    c.step_position = p;
    c.has_step_position = true;
  }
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
  syncing_ = true;
  if (matrix_generation_ != MatrixGeneration()) {
    matrix_generation_ = MatrixGeneration();
    for (auto& c : colliders_) RemoveFromWorld(*c);
    for (auto& b : bodies_)
      if (b->rb && b->in_world) {
        world_.removeRigidBody(b->rb.get());
        b->in_world = false;
      }
  }
  std::vector<std::pair<const Node*, BodyRec*>> nodes;
  for (auto& b : bodies_) {
    b->participating = b->body && b->body->isActiveAndEnabled();
    b->next_members.clear();
    if (b->participating) nodes.emplace_back(b->body->nodePtr(), b.get());
  }
  if (nodes != body_nodes_) {
    body_nodes_ = std::move(nodes);
    body_by_node_.clear();
    for (auto& [n, b] : body_nodes_) body_by_node_.emplace(n, b);  // the first body of a node wins
    ++body_generation_;
  }
  for (std::size_t i = 0; i < colliders_.size(); ++i)
    if (colliders_[i]->collider) SyncCollider(*colliders_[i], stepping, dt);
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
  syncing_ = false;
}

void Simulation::ApplyGravity() {
  world_.setGravity(Bt(Gravity()));
  for (auto& b : bodies_)
    if (b->body && b->rb) {
      b->rb->setGravity(b->body->use_gravity_ ? Bt(Gravity()) : btVector3(0, 0, 0));
      b->rb->activate(true);
    }
}

// ---- stepping --------------------------------------------------------------------------------

void Simulation::Step(float dt) {
  Sync(true, dt);
  world_.stepSimulation(dt, 0);  // exactly one step of dt
  WriteBack();
  CollectAndDispatch();
}

void Simulation::WriteBack() {
  for (auto& b : bodies_) {
    if (!b->body || !b->rb || !b->in_world) continue;
    bool active = b->rb->isActive();
    if (active || b->was_active) {
      const btTransform& t = b->rb->getWorldTransform();
      Node& node = b->body->node();
      node.SetPositionAndRotation(Gl(t.getOrigin()), Gl(t.getRotation()));
      b->written_version = node.transformVersion();
      world_.updateSingleAabb(b->rb.get());
    }
    b->was_active = active;
  }
}

ColliderRec* Simulation::Resolve(const btCollisionObject* o, int index) const {
  Proxy* p = ProxyOf(o);
  if (!p) return nullptr;
  if (p->collider) return p->collider->collider ? p->collider : nullptr;
  if (!p->body) return nullptr;
  const auto& m = p->body->members;
  if (index >= 0 && index < static_cast<int>(m.size())) return m[index];
  return m.size() == 1 ? m[0] : nullptr;
}

Vector3 Simulation::VelocityOf(const ColliderRec& c) {
  if (c.member_of) return c.member_of->pre_velocity;
  return c.owner ? c.velocity : Vector3(0);
}

void Simulation::CollectAndDispatch() {
  std::vector<Contact> contacts;
  int manifolds = dispatcher_.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    int n = m->getNumContacts();
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderRec* c0 = Resolve(m->getBody0(), pt.m_index0);
      ColliderRec* c1 = Resolve(m->getBody1(), pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      Vector3 point = Gl((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      Vector3 normal = Gl(pt.m_normalWorldOnB);  // from body 1 towards body 0
      if (c0->id < c1->id)
        contacts.push_back({c0, c1, pt.getDistance(), point, normal});
      else
        contacts.push_back({c1, c0, pt.getDistance(), point, -normal});
    }
  }
  std::sort(contacts.begin(), contacts.end(), [](const Contact& x, const Contact& y) {
    if (x.a->id != y.a->id) return x.a->id < y.a->id;
    if (x.b->id != y.b->id) return x.b->id < y.b->id;
    return x.distance < y.distance;
  });

  std::vector<std::pair<uint64_t, uint64_t>> current;
  std::vector<Event> events;
  for (std::size_t i = 0; i < contacts.size();) {
    std::size_t j = i;
    while (j < contacts.size() && contacts[j].a == contacts[i].a && contacts[j].b == contacts[i].b) ++j;
    const Contact& deepest = contacts[i];
    std::pair<uint64_t, uint64_t> key{deepest.a->id, deepest.b->id};
    bool trigger = deepest.a->collider->isTrigger() || deepest.b->collider->isTrigger();
    bool touching = std::binary_search(pairs_.begin(), pairs_.end(), key);
    // A pair that touches goes on touching while Bullet keeps contact points for it; it begins
    // touching on real penetration (triggers) or within the contact offset (solids).
    bool begins = !touching && deepest.distance < (trigger ? 0.f : Collider::kContactOffset);
    if (touching || begins) current.push_back(key);
    if (begins) {
      Event e{deepest.a->ref, deepest.b->ref, trigger, {}, VelocityOf(*deepest.a), VelocityOf(*deepest.b)};
      for (std::size_t k = i; k < j; ++k) e.contacts.push_back({contacts[k].point, contacts[k].normal, contacts[k].distance});
      events.push_back(std::move(e));
    }
    i = j;
  }
  pairs_ = std::move(current);

  auto receivers = [](Collider& c) {
    std::vector<Ref<Component>> out;
    for (auto& comp : c.node().components()) out.emplace_back(comp.get());
    Body* body = c.attachedBody();
    if (body && body->nodePtr() != c.nodePtr())
      for (auto& comp : body->node().components()) out.emplace_back(comp.get());
    return out;
  };
  auto live = [](const Ref<Collider>& r) {
    Collider* c = r.Get();
    return c && c->isActiveAndEnabled();
  };
  for (auto& e : events) {
    for (int side = 0; side < 2; ++side) {
      const Ref<Collider>& self = side == 0 ? e.a : e.b;
      const Ref<Collider>& other = side == 0 ? e.b : e.a;
      if (!live(self) || !live(other)) break;
      Collision collision;
      if (!e.trigger) {
        float sign = side == 0 ? 1.f : -1.f;
        collision.collider = other;
        collision.body = Ref<Body>(other->attachedBody());
        for (auto& cp : e.contacts) collision.contacts.push_back({cp.point, cp.normal * sign, cp.separation});
        collision.point = collision.contacts.front().point;
        collision.normal = collision.contacts.front().normal;
        collision.relativeVelocity = side == 0 ? e.velocity_b - e.velocity_a : e.velocity_a - e.velocity_b;
      }
      for (auto& ref : receivers(*self)) {
        Component* comp = ref.Get();
        if (!comp || !comp->isActiveAndEnabled() || !live(self) || !live(other)) continue;
        if (e.trigger)
          Guard(HookFailure{comp, "OnTriggerEnter"}, [&] { comp->OnTriggerEnter(*other.Get()); });
        else
          Guard(HookFailure{comp, "OnCollisionEnter"}, [&] { comp->OnCollisionEnter(collision); });
      }
    }
  }
}

// ---- queries ---------------------------------------------------------------------------------

std::optional<RaycastHit> Simulation::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                              bool hitTriggers) {
  Vector3 dir = math::Normalized(direction);
  if (dir == Vector3(0) || !(maxDistance > 0)) return std::nullopt;
  float length = std::min(maxDistance, Physics::kMaxRayLength);
  Sync(false, 0);
  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    LayerMask mask;
    bool triggers;
    int child = -1;
    Callback(const btVector3& from, const btVector3& to, LayerMask m, bool t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return QueryAccepts(p, mask, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      // For a body's compound shape Bullet reports the child's index here.
      child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  };
  // Bullet tests every object along the whole ray, however close the first hit; casting in
  // growing pieces lets a near hit end the search early.
  std::optional<Callback> cb;
  for (float start = 0, end = std::min(length, 4.f);; start = end, end = std::min(length, end * 4)) {
    // Each piece starts a little before the last one ended: a ray starting on a surface (or within
    // its margin) misses it.
    btVector3 from = Bt(origin + dir * std::max(0.f, start - 0.1f)), to = Bt(origin + dir * end);
    cb.emplace(from, to, mask, hitTriggers);
    world_.rayTest(from, to, *cb);
    if (cb->hasHit() || end >= length) break;
  }
  if (!cb->hasHit()) return std::nullopt;
  ColliderRec* rec = Resolve(cb->m_collisionObject, cb->child);
  if (!rec) return std::nullopt;
  RaycastHit hit;
  hit.point = Gl(cb->m_hitPointWorld);
  hit.normal = math::Normalized(Gl(cb->m_hitNormalWorld));
  hit.distance = math::Distance(origin, hit.point);
  hit.collider = rec->ref;
  return hit;
}

std::vector<Collider*> Simulation::Overlap(btConvexShape& shape, const btTransform& pose, LayerMask mask,
                                           bool hitTriggers) {
  Sync(false, 0);
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  struct Callback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    const Simulation* sim;
    LayerMask mask;
    bool triggers;
    std::vector<ColliderRec*> found;
    bool needsCollision(btBroadphaseProxy* p) const override { return QueryAccepts(p, mask, triggers); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      if (cp.getDistance() > 0) return 0;
      bool first_is_probe = w0->getCollisionObject() == probe;
      const btCollisionObject* other = first_is_probe ? w1->getCollisionObject() : w0->getCollisionObject();
      int index = first_is_probe ? i1 : i0;
      if (ColliderRec* rec = sim->Resolve(other, index)) found.push_back(rec);
      return 0;
    }
  } cb;
  cb.probe = &probe;
  cb.sim = this;
  cb.mask = mask;
  cb.triggers = hitTriggers;
  world_.contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end(), [](auto* x, auto* y) { return x->id < y->id; });
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  std::vector<Collider*> out;
  for (auto* rec : cb.found)
    if (rec->collider) out.push_back(rec->collider);
  return out;
}

Bounds Simulation::BoundsOf(const ColliderRec& c) const {
  btVector3 lo, hi;
  if (c.object && c.in_world && c.shape) {
    c.shape->getAabb(c.object->getWorldTransform(), lo, hi);
  } else if (c.member_of && c.member_of->rb && c.shape) {
    btTransform child(btQuaternion::getIdentity(), Bt(c.scaled_center));
    c.shape->getAabb(c.member_of->rb->getWorldTransform() * child, lo, hi);
  } else {
    Node* n = c.collider ? c.collider->nodePtr() : nullptr;
    return Bounds(n ? n->position() : Vector3(0), Vector3(0));
  }
  return Bounds::FromMinMax(Gl(lo), Gl(hi));
}

Bounds Simulation::BoundsOf(const BodyRec& b) const {
  if (b.rb && !b.members.empty()) {
    btVector3 lo, hi;
    b.rb->getAabb(lo, hi);
    return Bounds::FromMinMax(Gl(lo), Gl(hi));
  }
  Node* n = b.body ? b.body->nodePtr() : nullptr;
  return Bounds(n ? n->position() : Vector3(0), Vector3(0));
}

// ---- registration entry points ---------------------------------------------------------------

void Register(Collider& c) { Simulation::Get().Add(c); }
void Unregister(Collider& c) {
  if (auto* s = Simulation::Find()) s->Remove(c);
}
void Register(Body& b) { Simulation::Get().Add(b); }
void Unregister(Body& b) {
  if (auto* s = Simulation::Find()) s->Remove(b);
}

}  // namespace physics_detail

using physics_detail::Simulation;

// ---- Physics ---------------------------------------------------------------------------------

Vector3 Physics::gravity() { return physics_detail::Gravity(); }

void Physics::SetGravity(Vector3 gravity) {
  physics_detail::Gravity() = gravity;
  if (auto* s = Simulation::Find()) s->ApplyGravity();
}

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                           bool hitTriggers) {
  auto* s = Simulation::Find();
  return s ? s->Raycast(origin, direction, maxDistance, mask, hitTriggers) : std::nullopt;
}

std::vector<Collider*> Physics::OverlapCapsule(Vector3 point0, Vector3 point1, float radius, LayerMask mask,
                                               bool hitTriggers) {
  auto* s = Simulation::Find();
  if (!s || !(radius >= 0)) return {};
  Vector3 axis = point1 - point0;
  float length = glm::length(axis);
  Vector3 mid = (point0 + point1) * 0.5f;
  float r = std::max(radius, 1e-4f);
  if (length <= 1e-6f) {
    btSphereShape sphere(r);
    return s->Overlap(sphere, btTransform(btQuaternion::getIdentity(), physics_detail::Bt(mid)), mask, hitTriggers);
  }
  // Bullet's capsule lies along its local y; turn y onto the segment.
  Quaternion turn = physics_detail::FromTo(math::kUp, axis / length);
  btCapsuleShape capsule(r, length);
  return s->Overlap(capsule, btTransform(physics_detail::Bt(turn), physics_detail::Bt(mid)), mask, hitTriggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, LayerMask mask, bool hitTriggers) {
  return OverlapCapsule(center, center, radius, mask, hitTriggers);
}

void Physics::SyncTransforms() {
  if (auto* s = Simulation::Find()) s->Sync(false, 0);
}

// ---- Collider and Body parts that read the simulation ---------------------------------------

Bounds Collider::bounds() const {
  auto* s = Simulation::Find();
  if (!s || !rec_) return Bounds(nodePtr() ? nodePtr()->position() : Vector3(0), Vector3(0));
  s->Sync(false, 0);
  return rec_ ? s->BoundsOf(*rec_) : Bounds(nodePtr() ? nodePtr()->position() : Vector3(0), Vector3(0));
}

Body::Body() { physics_detail::Register(*this); }
Body::~Body() { physics_detail::Unregister(*this); }

void Body::SetMass(float mass) {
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
  if (kinematic_ || !std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) return;
  switch (mode) {
    case ForceMode::Force: pending_force_ += force; break;
    case ForceMode::Acceleration: pending_force_ += force * mass_; break;
    case ForceMode::Impulse: pending_impulse_ += force; break;
    case ForceMode::VelocityChange: pending_impulse_ += force * mass_; break;
  }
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
    if (rec_) box = s->BoundsOf(*rec_);
  }
  float distance = math::Distance(box.ClosestPoint(position), position);
  float scale = 1.f;
  if (radius > 0) {
    if (distance > radius) return;
    scale = 1.f - distance / radius;
  }
  Vector3 origin = position - Vector3(0, upwardsModifier, 0);
  Vector3 dir = math::Normalized(node().position() - origin);
  if (dir == Vector3(0)) dir = math::kUp;
  AddForce(dir * (force * scale), mode);
}

void Body::Sleep() {
  sleeping_ = true;
  pending_force_ = pending_impulse_ = pending_torque_ = pending_torque_impulse_ = Vector3(0);
  pending_wake_ = false;
  velocity_ = angular_velocity_ = Vector3(0);
  if (rec_ && rec_->rb) {
    rec_->rb->setLinearVelocity(btVector3(0, 0, 0));
    rec_->rb->setAngularVelocity(btVector3(0, 0, 0));
    rec_->rb->forceActivationState(ISLAND_SLEEPING);
  }
}

void Body::WakeUp() {
  sleeping_ = false;
  if (rec_ && rec_->rb) rec_->rb->activate(true);
}

bool Body::IsSleeping() const {
  if (rec_ && rec_->rb) return rec_->rb->getActivationState() == ISLAND_SLEEPING;
  return sleeping_;
}

}  // namespace engine
