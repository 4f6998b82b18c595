// Queries against the simulation (rays, overlaps, bounds) and the Physics entry points. Every
// query first pulls the nodes' current state, so it sees what game code did this frame.
#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/physics/simulation_state.h"

namespace engine {
namespace physics_detail {
namespace {

// The shortest rotation turning unit vector `from` onto unit vector `to`.
Quaternion FromTo(Vector3 from, Vector3 to) {
  float d = glm::dot(from, to);
  if (d > 1 - 1e-6f) return math::Identity();
  if (d < -1 + 1e-6f) {
    Vector3 axis = std::fabs(from.x) < 0.9f ? glm::cross(from, math::kRight) : glm::cross(from, math::kForward);
    return glm::angleAxis(math::kPi, glm::normalize(axis));
  }
  return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(from, to)));
}

// At most this many objects on a ray's layers, and the ray tests them one by one.
constexpr std::size_t kFewObjects = 32;

// Filter shared by the queries.
bool QueryAccepts(const btBroadphaseProxy* p, LayerMask mask, bool hitTriggers) {
  const Proxy* px = ProxyOf(p);
  if (!px || !px->solid_shape) return false;
  if (!mask.Contains(px->layer)) return false;
  return hitTriggers || !px->trigger;
}

// Whether a capsule (segment a-b swept by a sphere of `radius`) touches a collision object, told
// without Bullet's general convex tests for the shapes we make most: a sphere, a box. Bullet
// rounds a box by its margin, so both are an inner core grown by a margin, and they touch when
// the core lies within radius + margin of the segment. Unsure near that boundary (and for other
// shapes): Bullet's own test decides, so the answer never differs from Bullet's by rounding.
enum class Touch { No, Yes, Unsure };

double SegmentPointDistance(const btVector3& a, const btVector3& b, const btVector3& p) {
  const double ab[3] = {b.x() - a.x(), b.y() - a.y(), b.z() - a.z()};
  const double ap[3] = {p.x() - a.x(), p.y() - a.y(), p.z() - a.z()};
  const double len2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
  double t = len2 > 0 ? (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  double d2 = 0;
  for (int i = 0; i < 3; ++i) {
    const double d = ap[i] - t * ab[i];
    d2 += d * d;
  }
  return std::sqrt(d2);
}

// Whether segment a-b meets the box [-half - grow, half + grow] (a and b in the box's frame).
bool SegmentMeetsBox(const btVector3& a, const btVector3& b, const btVector3& half, double grow) {
  double t0 = 0, t1 = 1;
  for (int i = 0; i < 3; ++i) {
    const double lo = -half[i] - grow, hi = half[i] + grow, from = a[i], d = b[i] - from;
    if (std::fabs(d) < 1e-12) {
      if (from < lo || from > hi) return false;
      continue;
    }
    double u = (lo - from) / d, v = (hi - from) / d;
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1) return false;
  }
  return true;
}

// Distance from segment a-b to the box [-half, half] (a and b in the box's frame), at most
// `tolerance` above the true one. The distance from a point moving along the segment to a
// convex set is convex in the point's position, so a golden-section search closes in on its
// least value; it moves at most |b - a| per unit of the segment's parameter, which bounds the
// error by the bracket left.
double SegmentBoxDistance(const btVector3& a, const btVector3& b, const btVector3& half, double tolerance) {
  auto at = [&](double t) {
    double d2 = 0;
    for (int i = 0; i < 3; ++i) {
      const double p = a[i] + t * (b[i] - a[i]);
      const double out = std::fabs(p) - half[i];
      if (out > 0) d2 += out * out;
    }
    return std::sqrt(d2);
  };
  constexpr double kInvPhi = 0.6180339887498949;
  const double speed = (b - a).length();
  double lo = 0, hi = 1;
  double x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
  double f1 = at(x1), f2 = at(x2);
  while (speed * (hi - lo) > tolerance && (f1 > 0 || f2 > 0)) {
    if (f1 <= f2) {
      hi = x2, x2 = x1, f2 = f1;
      x1 = hi - kInvPhi * (hi - lo), f1 = at(x1);
    } else {
      lo = x1, x1 = x2, f1 = f2;
      x2 = lo + kInvPhi * (hi - lo), f2 = at(x2);
    }
  }
  return std::min({f1, f2, at(0), at(1)});
}

Touch ClassifyTouch(const btVector3& a, const btVector3& b, double radius, const btCollisionObject& o) {
  // Well above the rounding of Bullet's single-precision tests at the course's scale.
  constexpr double kBand = 2e-3;
  const btCollisionShape* shape = o.getCollisionShape();
  const btTransform& pose = o.getWorldTransform();
  double reach, distance;
  switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      reach = radius + static_cast<const btSphereShape*>(shape)->getRadius();
      distance = SegmentPointDistance(a, b, pose.getOrigin());
      break;
    case BOX_SHAPE_PROXYTYPE: {
      const auto* box = static_cast<const btBoxShape*>(shape);
      const btVector3 from = pose.invXform(a), to = pose.invXform(b), half = box->getHalfExtentsWithoutMargin();
      reach = radius + box->getMargin();
      // Missing the core grown by reach along each axis puts the segment farther than reach
      // from it; meeting the core itself puts it at no distance. Only near misses need more.
      if (!SegmentMeetsBox(from, to, half, reach + kBand)) return Touch::No;
      distance = SegmentMeetsBox(from, to, half, 0) ? 0 : SegmentBoxDistance(from, to, half, kBand / 4);
      break;
    }
    default:
      return Touch::Unsure;
  }
  if (distance > reach + kBand) return Touch::No;
  if (distance < reach - kBand) return Touch::Yes;
  return Touch::Unsure;
}

}  // namespace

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
  // A ray on layers holding few objects tests those, each against its bounds first; otherwise
  // Bullet walks its tree of the whole world.
  std::size_t on_layers = 0;
  for (int layer = 0; layer < Layers::kCount; ++layer)
    if (mask.Contains(layer)) on_layers += world_.onLayer(layer).size();
  const bool through_layers = on_layers <= kFewObjects;
  // Bullet tests every object along the whole ray, however close the first hit; casting in
  // growing pieces lets a near hit end the search early.
  std::optional<Callback> cb;
  for (float start = 0, end = std::min(length, 4.f);; start = end, end = std::min(length, end * 4)) {
    // Each piece starts a little before the last one ended: a ray starting on a surface (or within
    // its margin) misses it.
    btVector3 from = Bt(origin + dir * std::max(0.f, start - 0.1f)), to = Bt(origin + dir * end);
    cb.emplace(from, to, mask, hitTriggers);
    if (through_layers)
      RayThroughLayers(from, to, mask, *cb);
    else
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

uint64_t DynamicsWorld::IdOf(const btCollisionObject* o) {
  const Proxy* p = ProxyOf(o);
  return p->collider ? p->collider->id : p->body->id;
}

void DynamicsWorld::Listed(btCollisionObject* o) {
  const Proxy* p = ProxyOf(o);
  if (!p || !p->solid_shape || !Layers::Valid(p->layer)) return;
  auto& list = by_layer_[p->layer];
  const uint64_t id = IdOf(o);
  auto at = std::lower_bound(list.begin(), list.end(), id, [](auto* x, uint64_t i) { return IdOf(x) < i; });
  if (at == list.end() || *at != o) list.insert(at, o);
}

void DynamicsWorld::Unlisted(btCollisionObject* o) {
  const Proxy* p = ProxyOf(o);
  if (!p) return;
  // An object keeps its layer while in the world; look everywhere should that ever change.
  auto drop = [o](std::vector<btCollisionObject*>& list) {
    auto at = std::find(list.begin(), list.end(), o);
    if (at == list.end()) return false;
    list.erase(at);
    return true;
  };
  if (Layers::Valid(p->layer) && drop(by_layer_[p->layer])) return;
  for (auto& list : by_layer_)
    if (drop(list)) return;
}

void Simulation::RayThroughLayers(const btVector3& from, const btVector3& to, LayerMask mask,
                                  btCollisionWorld::RayResultCallback& cb) {
  const btTransform from_pose(btQuaternion::getIdentity(), from), to_pose(btQuaternion::getIdentity(), to);
  // The bounds Bullet keeps hold the shape with room to spare; the slack only guards rounding.
  constexpr double kSlack = 1e-3;
  for (int layer = 0; layer < Layers::kCount; ++layer) {
    if (!mask.Contains(layer)) continue;
    for (btCollisionObject* o : world_.onLayer(layer)) {
      btBroadphaseProxy* handle = o->getBroadphaseHandle();
      if (!handle || !cb.needsCollision(handle)) continue;
      const btVector3 centre = (handle->m_aabbMin + handle->m_aabbMax) * 0.5f;
      const btVector3 half = (handle->m_aabbMax - handle->m_aabbMin) * 0.5f;
      if (!SegmentMeetsBox(from - centre, to - centre, half, kSlack)) continue;
      btCollisionWorld::rayTestSingle(from_pose, to_pose, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    }
  }
}

void Simulation::Overlap(Vector3 a, Vector3 b, float radius, LayerMask mask, bool hitTriggers,
                         std::vector<Collider*>& out) {
  out.clear();
  Sync(false, 0);
  // The probe Bullet would test with: its bounds pick the candidates, and it settles the
  // candidates the exact tests below cannot.
  Vector3 axis = b - a;
  float length = glm::length(axis);
  std::optional<btSphereShape> sphere;
  std::optional<btCapsuleShape> capsule;
  btConvexShape* shape;
  btTransform pose(btQuaternion::getIdentity(), Bt((a + b) * 0.5f));
  if (length <= 1e-6f) {
    b = a;
    shape = &sphere.emplace(radius);
  } else {
    // Bullet's capsule lies along its local y; turn y onto the segment.
    pose.setRotation(Bt(FromTo(math::kUp, axis / length)));
    shape = &capsule.emplace(radius, length);
  }
  btCollisionObject probe;
  probe.setCollisionShape(shape);
  probe.setWorldTransform(pose);

  struct Callback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    const Simulation* sim;
    std::vector<ColliderRec*>* found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      if (cp.getDistance() > 0) return 0;
      bool first_is_probe = w0->getCollisionObject() == probe;
      const btCollisionObject* other = first_is_probe ? w1->getCollisionObject() : w0->getCollisionObject();
      int index = first_is_probe ? i1 : i0;
      if (ColliderRec* rec = sim->Resolve(other, index)) found->push_back(rec);
      return 0;
    }
  } cb;
  cb.probe = &probe;
  cb.sim = this;
  std::vector<ColliderRec*> found;
  found.swap(overlap_found_);  // kept storage; a query from inside this one would start afresh
  found.clear();
  cb.found = &found;

  struct Candidates : btBroadphaseAabbCallback {
    Simulation* sim;
    btCollisionObject* probe;
    Callback* cb;
    btVector3 a, b;
    double radius;
    LayerMask mask;
    bool triggers;
    bool process(const btBroadphaseProxy* p) override {
      auto* other = static_cast<btCollisionObject*>(p->m_clientObject);
      if (other == probe || !QueryAccepts(p, mask, triggers)) return true;
      switch (ClassifyTouch(a, b, radius, *other)) {
        case Touch::No:
          break;
        case Touch::Yes:
          if (ColliderRec* rec = sim->Resolve(other, -1)) cb->found->push_back(rec);
          break;
        case Touch::Unsure:
          sim->world_.contactPairTest(probe, other, *cb);
          break;
      }
      return true;
    }
  } candidates;
  candidates.sim = this;
  candidates.probe = &probe;
  candidates.cb = &cb;
  candidates.a = Bt(a);
  candidates.b = Bt(b);
  candidates.radius = radius;
  candidates.mask = mask;
  candidates.triggers = hitTriggers;
  btVector3 lo, hi;
  shape->getAabb(pose, lo, hi);
  broadphase_.aabbTest(lo, hi, candidates);

  std::sort(found.begin(), found.end(), [](auto* x, auto* y) { return x->id < y->id; });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (auto* rec : found)
    if (rec->collider) out.push_back(rec->collider);
  found.swap(overlap_found_);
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
  std::vector<Collider*> out;
  OverlapCapsule(point0, point1, radius, mask, hitTriggers, out);
  return out;
}

void Physics::OverlapCapsule(Vector3 point0, Vector3 point1, float radius, LayerMask mask, bool hitTriggers,
                             std::vector<Collider*>& out) {
  out.clear();
  auto* s = Simulation::Find();
  if (!s || !(radius >= 0)) return;
  s->Overlap(point0, point1, std::max(radius, 1e-4f), mask, hitTriggers, out);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, LayerMask mask, bool hitTriggers) {
  return OverlapCapsule(center, center, radius, mask, hitTriggers);
}

void Physics::SyncTransforms() {
  if (auto* s = Simulation::Find()) s->Sync(false, 0);
}

Bounds Collider::bounds() const {
  auto* s = Simulation::Find();
  if (!s || !rec_) return Bounds(nodePtr() ? nodePtr()->position() : Vector3(0), Vector3(0));
  s->Sync(false, 0);
  return rec_ ? s->BoundsOf(*rec_) : Bounds(nodePtr() ? nodePtr()->position() : Vector3(0), Vector3(0));
}

}  // namespace engine
