// Internal to the physics module: the simulation's state, shared by the files that implement it
// (simulation.cpp: lifetime, registration and the step; simulation_sync.cpp: pulling state from
// the nodes; contacts.cpp: contact pairs and enter notifications; queries.cpp: rays, overlaps and
// bounds). Not for game code, and only for the physics module's own sources: it brings in Bullet.
// Owner: one Simulation per process, made with the first collider or body and dropped when a
// World ends (Statics reset).
#pragma once
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "engine/math/bounds.h"
#include "engine/math/math.h"
#include "engine/physics/physics.h"
#include "engine/physics/simulation.h"

namespace engine {
class Node;

namespace physics_detail {

inline btVector3 Bt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 Gl(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion Bt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion Gl(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

// The gravity every body falls with (units/s^2), process-wide.
Vector3& Gravity();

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

// A triangle mesh's leaves of Bullet's tree, binned by their bounds across the mesh's local x and
// z, so a ray that crosses few bins (a ray down onto a road, above all) tests the leaves in them
// instead of walking the whole tree. Built on the first ray that reaches the mesh, and shared by
// the meshes that share its tree (their triangles are the same). Its lists come from the pool:
// each level's new road bins its leaves in the blocks the last level's grids left.
template <class T>
using PoolVector = std::vector<T, pool::Allocator<T>>;
struct MeshRayGrid {
  btQuantizedBvh* tree = nullptr;  // the tree it was built from
  float lo_x = 0, lo_z = 0, hi_x = 0, hi_z = 0;  // the binned region
  float per_x = 1, per_z = 1;  // bins per unit
  int nx = 1, nz = 1;
  struct Leaf {
    float x0, x1, z0, z1;  // its bounds across x and z, padded
    uint32_t node;         // its index in the tree's node array
  };
  PoolVector<uint32_t> starts;  // per bin, where its leaves begin in `leaves`
  PoolVector<Leaf> leaves;
  PoolVector<btVector3> corners;  // three per leaf (by node index), as Bullet's walk reads them
  PoolVector<uint32_t> seen;      // per node, the last query that tested it
  uint32_t query = 0;

  int CellX(float x) const;
  int CellZ(float z) const;
};

struct ColliderRec {
  // One is made per collider, and prizes come and go during play.
  static void* operator new(std::size_t bytes) { return pool::Allocate(bytes); }
  static void operator delete(void* p, std::size_t bytes) noexcept { pool::Free(p, bytes); }
  Collider* collider = nullptr;  // null once the collider is destroyed
  Ref<Collider> ref;
  uint64_t id = 0;

  // Shape, built for the node's scale.
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> mesh;
  std::shared_ptr<btOptimizedBvh> tree;  // a concave mesh's tree, shared with equal meshes
  bool shape_ok = false;
  uint64_t shape_definition = 0;  // the collider's definitionVersion() it was built from
  uint64_t scale_checked = 0;     // node transform version the scale was last compared at
  Vector3 shape_scale{0, 0, 0};
  Vector3 scaled_center{0, 0, 0};
  uint64_t shape_generation = 0;  // bumped on every rebuild
  bool resized = false;           // the shape was resized in place; its object's bounds are stale
  bool warned_concave = false;
  std::shared_ptr<MeshRayGrid> ray_grid;  // for a concave mesh, once a ray reaches it
  const btCollisionShape* ray_grid_shape = nullptr;  // the shape it was taken for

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
  uint64_t owner_cache_state = 0;  // Node::stateVersion() the owner was looked up at
  // The checks above found nothing to do at its last sync (a static collider in the world, or
  // one out of it); its node is watched, so until the node is listed as changed, or the bodies or
  // layer matrix change, the sync need not visit it.
  bool settled = false;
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

inline Proxy* ProxyOf(const btCollisionObject* o) { return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr; }
inline Proxy* ProxyOf(const btBroadphaseProxy* p) {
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

// The dynamics world, keeping beside Bullet's own array its solid objects by layer, each list in
// creation order, so a ray on a few layers can test their objects instead of walking the world.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  using LayerList = PoolVector<btCollisionObject*>;
  const LayerList& onLayer(int layer) const { return by_layer_[layer]; }
  void ReserveLayers(std::size_t objects) {
    for (auto& list : by_layer_) list.reserve(objects);
  }

  // Bullet adds and removes through several of these, some calling others: each keeps the
  // lists, and keeping them twice changes nothing.
  void addCollisionObject(btCollisionObject* o, int group, int mask) override {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    Listed(o);
  }
  void removeCollisionObject(btCollisionObject* o) override {
    Unlisted(o);
    btDiscreteDynamicsWorld::removeCollisionObject(o);
  }
  void addRigidBody(btRigidBody* b) override {
    btDiscreteDynamicsWorld::addRigidBody(b);
    Listed(b);
  }
  void addRigidBody(btRigidBody* b, int group, int mask) override {
    btDiscreteDynamicsWorld::addRigidBody(b, group, mask);
    Listed(b);
  }
  void removeRigidBody(btRigidBody* b) override {
    Unlisted(b);
    btDiscreteDynamicsWorld::removeRigidBody(b);
  }

 private:
  static uint64_t IdOf(const btCollisionObject* o);
  void Listed(btCollisionObject* o);
  void Unlisted(btCollisionObject* o);

  std::array<LayerList, Layers::kCount> by_layer_;  // from the pool: a crowded layer grows in it
};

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
  // Colliders touching the capsule around segment a-b (a sphere when a == b).
  void Overlap(Vector3 a, Vector3 b, float radius, LayerMask mask, bool hitTriggers, std::vector<Collider*>& out);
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
  void Settle(ColliderRec& c, Node& node);
  // Moves a static object's bounds within Bullet's tree of fixed objects, where that finds the
  // same pairs; false when it cannot (Bullet's own update is then needed).
  bool MoveInFixedSet(btCollisionObject& o);
  void SyncBody(BodyRec& b, bool stepping, float dt);
  void RebuildBody(BodyRec& b);
  void RemoveObject(ColliderRec& c);
  void RemoveFromWorld(ColliderRec& c);
  void RemoveBodyObject(BodyRec& b);
  void ApplyPending(BodyRec& b);
  bool HasDynamicBody() const;
  void StepWithoutDynamics(float dt);
  void WriteBack();
  // After a step: the contacts Bullet holds, the pairs that began touching, their handlers.
  void CollectAndDispatch();
  void CollectContacts(std::vector<Contact>& contacts) const;
  // Writes the events from the front of `events`, reusing the entries (and their storage) left
  // there by earlier steps, and answers how many it wrote.
  std::size_t UpdatePairs(const std::vector<Contact>& contacts, std::vector<Event>& events);
  void Dispatch(const std::vector<Event>& events, std::size_t count);
  ColliderRec* Resolve(const btCollisionObject* o, int index) const;
  void RayThroughLayers(const btVector3& from, const btVector3& to, LayerMask mask,
                        btCollisionWorld::RayResultCallback& cb);
  // Tests a triangle mesh's object through its grid; false when the grid cannot answer this ray
  // alone (Bullet's own test then does).
  bool RayThroughMesh(const btVector3& from, const btVector3& to, btCollisionObject& o, ColliderRec& rec,
                      btCollisionWorld::RayResultCallback& cb);
  // The ray grid of a collider's mesh shape: the one kept with its tree when there is one, else
  // built (null when the mesh is laid out in a way the grid cannot read).
  std::shared_ptr<MeshRayGrid> GridFor(const ColliderRec& rec, const btBvhTriangleMeshShape& shape);
  static Vector3 VelocityOf(const ColliderRec& c);
  void Retire(ColliderRec& c);

  PairFilter filter_;  // outlives the world that calls it
  // Bullet's default pools hold 4,096 manifolds and pair algorithms (about 5 MB, touched page by
  // page when made, which was most of the first level's build); a course touches fewer than ten
  // pairs at once (seven at the most over long rally and falling-ball runs). Past the pools
  // Bullet takes the heap, so a larger scene still works. Each pool is written through when made
  // (about 1 KB an entry), in the first level's build frame: 32 leaves room four times over.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 32;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 32;
    return info;
  }
  btDefaultCollisionConfiguration config_{PoolSizes()};
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  DynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};

  std::vector<std::unique_ptr<ColliderRec>> colliders_;  // creation order
  std::vector<std::unique_ptr<BodyRec>> bodies_;         // creation order
  std::vector<std::unique_ptr<btCollisionShape>> retired_shapes_;
  std::vector<std::unique_ptr<btTriangleMesh>> retired_meshes_;
  std::vector<std::shared_ptr<btOptimizedBvh>> retired_trees_;
  // The trees of recent concave meshes, by their triangles. A course lays the same few road
  // pieces level after level, and building the tree is most of the work of making one; the
  // tree depends on nothing but the triangles, so an equal mesh can take it as it is.
  struct MeshTree {
    uint64_t hash = 0;
    PoolVector<float> corners;  // x, y, z of each triangle's corners, in order
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};  // the mesh's bounds, as its shape found them
    std::shared_ptr<btOptimizedBvh> tree;
    std::shared_ptr<MeshRayGrid> grid;  // its leaves binned for rays, once a ray reaches a mesh of it
    uint64_t used = 0;
  };
  static constexpr std::size_t kMostMeshTrees = 8;
  std::vector<MeshTree> mesh_trees_;
  uint64_t mesh_tree_clock_ = 0;
  PoolVector<float> mesh_corners_;  // the last mesh looked up
  uint64_t mesh_hash_ = 0;
  bool mesh_keyed_ = false;
  // The kept tree of a mesh with these triangles, or null (the mesh is then the one looked up last).
  MeshTree* FindTree(btTriangleMesh& mesh);
  // Builds the tree of the mesh looked up last, for its shape, and keeps it.
  std::shared_ptr<btOptimizedBvh> BuildTree(btTriangleMesh& mesh, const btBvhTriangleMeshShape& shape);
  std::vector<std::pair<const Node*, BodyRec*>> body_nodes_;
  // Refilled whenever the set of bodies changes: its entries come from the pool.
  std::unordered_map<const Node*, BodyRec*, std::hash<const Node*>, std::equal_to<>,
                     pool::Allocator<std::pair<const Node* const, BodyRec*>>>
      body_by_node_;
  uint64_t body_generation_ = 1;
  uint64_t matrix_generation_ = 0;
  uint64_t synced_scene_version_ = 0;  // Node::sceneVersion() as the last pull began
  uint64_t synced_body_generation_ = 0;  // body_generation_ as the last pull ended
  std::vector<ColliderRec*> unsettled_;  // colliders not settled by the last pull (or new), by id
  std::vector<ColliderRec*> visit_, order_;
  std::vector<Node*> changed_;
  std::vector<std::pair<uint64_t, uint64_t>> pairs_;  // touching pairs after the last step, sorted
  // Storage kept from step to step, so a step allocates nothing once it has grown.
  std::vector<std::pair<uint64_t, uint64_t>> next_pairs_;
  std::vector<Contact> contacts_;
  std::vector<Event> events_;
  std::vector<ColliderRec*> overlap_found_;
  // The contact handlers' receivers and points, kept from step to step (a step made inside a
  // handler finds them taken and uses its own).
  PoolVector<Ref<Component>> kept_receivers_;
  std::vector<ContactPoint> kept_points_;
  // BuildRayGrid's working lists.
  PoolVector<MeshRayGrid::Leaf> grid_leaves_;
  PoolVector<uint32_t> grid_fill_;
  std::vector<std::pair<const Node*, BodyRec*>> next_body_nodes_;
  uint64_t next_id_ = 1;
  bool has_dead_ = false;
  bool syncing_ = false;
};

}  // namespace physics_detail
}  // namespace engine
