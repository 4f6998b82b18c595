// The simulation behind colliders and bodies: one Bullet dynamics world, stepped once per fixed
// step from the World's physics hook. Before each step (and before each query) the simulation
// pulls every collider's and body's state from the nodes (simulation_sync.cpp); after the step it
// writes dynamic poses back, reads Bullet's contact manifolds, compares them with the previous
// step's pairs and only then calls the game's enter handlers (contacts.cpp), so no game code runs
// inside Bullet. This file holds the simulation's lifetime, registration and the step itself.
#include <memory>

#include "engine/core/node.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"
#include "engine/physics/simulation_state.h"

namespace engine {
namespace physics_detail {

namespace {
struct GravitySetting {
  Vector3 value{0, -9.81f, 0};
};
}  // namespace

// Kept outside Simulation, so a gravity set before the first collider or body exists is still
// there when the constructor reads it.
Vector3& Gravity() { return ProcessSingleton<GravitySetting>().value; }

namespace {
std::unique_ptr<Simulation>& Instance() {
  static std::unique_ptr<Simulation> instance;
  return instance;
}
}  // namespace

// Creates the simulation on first use and registers its destruction with the process-wide reset.
// Registering a collider or body goes through here; everything else uses Find(), which creates
// nothing.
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
  changed_.reserve(Node::kChangedWatchedReserve);  // swapped with the node list every step
  // The kept lists of the pull, the step and the queries grow with the most colliders, pairs and
  // hits seen: room for a level's worth now, so the first level's play does not grow them.
  constexpr std::size_t kColliderRoom = 512, kPairRoom = 64, kEventRoom = 16, kPointRoom = 4;
  world_.ReserveLayers(kColliderRoom / 4);
  colliders_.reserve(kColliderRoom);
  unsettled_.reserve(kColliderRoom);
  visit_.reserve(kColliderRoom);
  order_.reserve(kColliderRoom);
  overlap_found_.reserve(kPairRoom);
  retired_shapes_.reserve(kPairRoom);
  retired_meshes_.reserve(kPairRoom);
  retired_trees_.reserve(kPairRoom);
  pairs_.reserve(kPairRoom);
  next_pairs_.reserve(kPairRoom);
  contacts_.reserve(kPairRoom);
  bodies_.reserve(kPairRoom);
  body_nodes_.reserve(kPairRoom);
  next_body_nodes_.reserve(kPairRoom);
  body_by_node_.reserve(kPairRoom);
  events_.resize(kEventRoom);  // used up to the step's count; each keeps its points' storage
  for (Event& e : events_) e.contacts.reserve(kPointRoom);
  constexpr std::size_t kReceiverRoom = 16;  // a node's components, and its body's
  kept_receivers_.reserve(kReceiverRoom);
  kept_points_.reserve(kPointRoom * 2);
  mesh_trees_.reserve(kMostMeshTrees);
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
  unsettled_.push_back(rec.get());  // the newest, so the list stays in id order
  colliders_.push_back(std::move(rec));
  Node::NoteSceneChange();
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
  Node::NoteSceneChange();
}

void Simulation::Add(Body& b) {
  auto rec = std::make_unique<BodyRec>();
  rec->body = &b;
  rec->id = next_id_++;
  b.id_ = rec->id;
  b.rec_ = rec.get();
  bodies_.push_back(std::move(rec));
  Node::NoteSceneChange();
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
  Node::NoteSceneChange();
}

void Simulation::Retire(ColliderRec& c) {
  c.ray_grid.reset();
  if (c.shape) retired_shapes_.push_back(std::move(c.shape));
  if (c.mesh) retired_meshes_.push_back(std::move(c.mesh));
  if (c.tree) retired_trees_.push_back(std::move(c.tree));
}

void Simulation::ApplyGravity() {
  // Rigid bodies opt out of the world's gravity, so each one gets its own value here. Waking them
  // matters, as a sleeping body would not react to the new direction.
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
  if (dt > 0 && !HasDynamicBody()) {
    StepWithoutDynamics(dt);
  } else {
    world_.stepSimulation(dt, 0);  // exactly one step of dt
  }
  WriteBack();
  CollectAndDispatch();
}

bool Simulation::HasDynamicBody() const {
  // Bullet's list of bodies that are not static: the kinematic ones and the dynamic ones.
  const auto& moving = world_.getNonStaticRigidBodies();
  for (int i = 0; i < moving.size(); ++i)
    if (!moving[i]->isStaticOrKinematicObject()) return true;
  return false;
}

// What a step of the dynamics world comes to while nothing in it is dynamic: kinematic objects
// take the velocity of their last move, and contacts are found. Islands, solving, integration
// and sleep only act on dynamic bodies, so they are skipped, and state stays as a full step
// leaves it for when a dynamic body comes. Static objects are never active (the world puts them
// to sleep as they join; their bounds are refreshed when they move), so only the kinematic ones
// need their bounds refreshed here, where Bullet would look at every object.
void Simulation::StepWithoutDynamics(float dt) {
  auto& moving = world_.getNonStaticRigidBodies();
  for (int i = 0; i < moving.size(); ++i) {
    if (moving[i]->getActivationState() != ISLAND_SLEEPING) moving[i]->saveKinematicState(dt);
    if (moving[i]->isActive()) world_.updateSingleAabb(moving[i]);
  }
  btDispatcherInfo& info = world_.getDispatchInfo();
  info.m_timeStep = dt;
  info.m_stepCount = 0;
  world_.computeOverlappingPairs();
  dispatcher_.dispatchAllCollisionPairs(broadphase_.getOverlappingPairCache(), info, &dispatcher_);
}

// Copies simulated poses to the nodes. A body that fell asleep in this very step has still moved
// in it, so was_active gets that last pose written too.
void Simulation::WriteBack() {
  for (auto& b : bodies_) {
    if (!b->body || !b->rb || !b->in_world) continue;
    bool active = b->rb->isActive();
    if (active || b->was_active) {
      const btTransform& t = b->rb->getWorldTransform();
      Node& node = b->body->node();
      node.SetPositionAndRotation(Gl(t.getOrigin()), Gl(t.getRotation()));
      // Marks the write as our own. Otherwise the next sync would see a moved node, reset the pose
      // and wake the body.
      b->written_version = node.transformVersion();
      // Bullet refreshed the boxes before it moved the bodies; queries made by handlers need them
      // at the new pose.
      world_.updateSingleAabb(b->rb.get());
    }
    b->was_active = active;
  }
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
}  // namespace engine
