// Contacts after a step: Bullet's manifolds become sorted contact points per collider pair, the
// pairs are compared with the previous step's (a pair reports once, when it begins touching), and
// only then do the enter handlers run, outside Bullet, each one guarded.
#include <algorithm>

#include "engine/core/failure.h"
#include "engine/core/node.h"
#include "engine/physics/simulation_state.h"

namespace engine {
namespace physics_detail {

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
  CollectContacts(contacts_);
  // The events leave the kept storage while handlers run: a handler may reach the simulation.
  std::vector<Event> events;
  events.swap(events_);
  const std::size_t count = UpdatePairs(contacts_, events);
  Dispatch(events, count);
  for (std::size_t i = 0; i < count; ++i) {
    events[i].a.Reset();
    events[i].b.Reset();
  }
  events.swap(events_);
}

// Every contact point Bullet holds, as (lower id, higher id) pairs, sorted by pair and then by
// depth, deepest first.
void Simulation::CollectContacts(std::vector<Contact>& contacts) const {
  contacts.clear();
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
}

// Replaces the touching pairs with this step's and adds to `events` one for each pair that began.
std::size_t Simulation::UpdatePairs(const std::vector<Contact>& contacts, std::vector<Event>& events) {
  std::size_t count = 0;
  std::vector<std::pair<uint64_t, uint64_t>>& current = next_pairs_;
  current.clear();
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
      if (count == events.size()) events.emplace_back();
      Event& e = events[count++];
      e.a = deepest.a->ref;
      e.b = deepest.b->ref;
      e.trigger = trigger;
      e.contacts.clear();
      for (std::size_t k = i; k < j; ++k) e.contacts.push_back({contacts[k].point, contacts[k].normal, contacts[k].distance});
      e.velocity_a = VelocityOf(*deepest.a);
      e.velocity_b = VelocityOf(*deepest.b);
    }
    i = j;
  }
  pairs_.swap(current);
  return count;
}

namespace {

// The components told about a collider's contacts: its node's, and its body's when the body sits
// on another node.
void ReceiversOf(Collider& c, PoolVector<Ref<Component>>& out) {
  out.clear();
  for (auto& comp : c.node().components()) out.emplace_back(comp.get());
  Body* body = c.attachedBody();
  if (body && body->nodePtr() != c.nodePtr())
    for (auto& comp : body->node().components()) out.emplace_back(comp.get());
}

bool Live(const Ref<Collider>& r) {
  Collider* c = r.Get();
  return c && c->isActiveAndEnabled();
}

}  // namespace

// Each side of each event hears of the other, first a then b; a handler that destroys or disables
// either collider ends the pair's notifications.
void Simulation::Dispatch(const std::vector<Event>& events, std::size_t count) {
  // Storage kept from call to call (a call made inside a handler would find it taken and use its own).
  PoolVector<Ref<Component>> receivers;
  receivers.swap(kept_receivers_);
  std::vector<ContactPoint> points;
  points.swap(kept_points_);
  for (std::size_t i = 0; i < count; ++i) {
    const Event& e = events[i];
    for (int side = 0; side < 2; ++side) {
      const Ref<Collider>& self = side == 0 ? e.a : e.b;
      const Ref<Collider>& other = side == 0 ? e.b : e.a;
      if (!Live(self) || !Live(other)) break;
      Collision collision;
      if (!e.trigger) {
        collision.contacts.swap(points);
        collision.contacts.clear();
        float sign = side == 0 ? 1.f : -1.f;
        collision.collider = other;
        collision.body = Ref<Body>(other->attachedBody());
        for (auto& cp : e.contacts) collision.contacts.push_back({cp.point, cp.normal * sign, cp.separation});
        collision.point = collision.contacts.front().point;
        collision.normal = collision.contacts.front().normal;
        collision.relativeVelocity = side == 0 ? e.velocity_b - e.velocity_a : e.velocity_a - e.velocity_b;
      }
      ReceiversOf(*self, receivers);
      for (auto& ref : receivers) {
        Component* comp = ref.Get();
        if (!comp || !comp->isActiveAndEnabled() || !Live(self) || !Live(other)) continue;
        if (e.trigger)
          Guard(HookFailure{comp, "OnTriggerEnter"}, [&] { comp->OnTriggerEnter(*other.Get()); });
        else
          Guard(HookFailure{comp, "OnCollisionEnter"}, [&] { comp->OnCollisionEnter(collision); });
      }
      receivers.clear();
      if (!e.trigger) points.swap(collision.contacts);
    }
  }
  if (receivers.capacity() > kept_receivers_.capacity()) kept_receivers_.swap(receivers);
  if (points.capacity() > kept_points_.capacity()) kept_points_.swap(points);
}

}  // namespace physics_detail
}  // namespace engine
