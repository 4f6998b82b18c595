/*
 * Reduces a list of weighted nodes to one point, box or sphere that a camera can aim at or fit.
 * Adding or removing a member builds a new array and swaps the pointer. The box and sphere reads
 * go through Members(), which reworks its list only when CacheValid() finds that the array, the
 * scene version or an entry's values have changed, so they agree on who counts and how far each
 * member is drawn in. AveragePosition() works from the raw entries and leaves the cache alone.
 */
#include "engine/camera_rig/target_group.h"

#include <algorithm>

namespace engine::rig {

namespace {
// Entries at or below this weight are skipped, which keeps tiny weights out of the divisions
// below.
constexpr float kMinWeight = 1e-4f;
}

TargetGroup::TargetArray TargetGroup::MakeTargets(std::initializer_list<Target> entries) {
  return pool::MakeShared<TargetList>(entries);
}

void TargetGroup::SetTargets(TargetArray targets) { m_Targets = targets ? std::move(targets) : MakeTargets(); }

void TargetGroup::AddMember(Ref<Node> node, float weight, float radius) {
  if (node && FindMember(node.Get()) >= 0) return;
  // The copy is made while the old array is still alive, so its address differs and the cache sees
  // the change. Holders of the old array keep their entries as they were.
  auto next = m_Targets ? pool::MakeShared<TargetList>(*m_Targets) : MakeTargets();
  next->push_back({node, weight, radius});
  m_Targets = std::move(next);
}

void TargetGroup::RemoveMember(const Node* node) {
  // A null array also gives -1 here, so the dereference below needs no check of its own.
  int index = FindMember(node);
  if (index < 0) return;
  auto next = pool::MakeShared<TargetList>(*m_Targets);
  next->erase(next->begin() + index);
  m_Targets = std::move(next);
}

int TargetGroup::FindMember(const Node* node) const {
  if (!node || !m_Targets) return -1;
  for (std::size_t i = 0; i < m_Targets->size(); ++i)
    if ((*m_Targets)[i].target.Get() == node) return static_cast<int>(i);
  return -1;
}

bool TargetGroup::IsEmpty() const { return Members().members.empty(); }

Vector3 TargetGroup::AveragePosition() const {
  Vector3 sum{0, 0, 0};
  float weights = 0;
  if (m_Targets) {
    for (const auto& t : *m_Targets) {
      Node* n = t.target.Get();
      if (!n || t.weight <= kMinWeight) continue;
      sum += n->position() * t.weight;
      weights += t.weight;
    }
  }
  if (weights <= kMinWeight) return nodePtr() ? node().position() : Vector3{0, 0, 0};
  return sum / weights;
}

// The box around the members' spheres, each member's position mapped by `map` first; false
// when there is no member.
template <class Map>
bool TargetGroup::MemberBox(Map&& map, const std::vector<Member, pool::Allocator<Member>>& members, Vector3& lo,
                            Vector3& hi) {
  // The first member sets both corners outright, since starting from zero would stretch the box to
  // the origin. Members at x = 2 with radius 1 and x = 7 with radius 2 give 1 to 9. The radius is
  // not mapped, so `map` has to keep lengths.
  bool first = true;
  for (const Member& m : members) {
    Vector3 v = map(m.position);
    Vector3 r(m.radius);
    lo = first ? v - r : glm::min(lo, v - r);
    hi = first ? v + r : glm::max(hi, v + r);
    first = false;
  }
  return !first;
}

bool TargetGroup::CacheValid() const {
  const auto* array = m_Targets.get();
  if (!array || cache_.array != array || cache_.sceneVersion != Node::sceneVersion() ||
      cache_.seen.size() != array->size())
    return false;
  for (std::size_t i = 0; i < array->size(); ++i) {
    const Target& t = (*array)[i];
    const Seen& s = cache_.seen[i];
    // A NaN never compares equal: such an entry is simply worked out again on every read.
    if (t.target.Get() != s.node || !(t.weight == s.weight) || !(t.radius == s.radius)) return false;
  }
  return true;
}

const TargetGroup::MemberCache& TargetGroup::Members() const {
  if (CacheValid()) return cache_;
  MemberCache& c = cache_;
  // Stays null until the rebuild is complete, so a partly filled cache cannot pass for a valid
  // one.
  c.array = nullptr;
  c.seen.clear();
  c.members.clear();
  if (!m_Targets) return c;
  // The same sums, in the same order, as AveragePosition(), so the result is bit for bit the same.
  float maxWeight = 0;
  Vector3 sum{0, 0, 0};
  float weights = 0;
  for (const auto& t : *m_Targets) {
    Node* n = t.target.Get();
    c.seen.push_back({n, t.weight, t.radius});
    if (!n || t.weight <= kMinWeight) continue;
    maxWeight = std::max(maxWeight, t.weight);
    // Each counted member's position, read once: the pass below maps them in place.
    const Vector3 position = n->position();
    c.members.push_back(Member{position, 0.f});
    sum += position * t.weight;
    weights += t.weight;
  }
  if (maxWeight > 0) {
    Vector3 average = sum / weights;
    // Counts kept members only, so the loop must skip exactly the entries the first pass skipped.
    std::size_t i = 0;
    for (const auto& t : *m_Targets) {
      if (!t.target.Get() || t.weight <= kMinWeight) continue;
      // With weights 2 and 1 at x = 0 and 9 the average is 3 and the shares are 1 and 0.5: the
      // first stays at 0, the second moves to 6 and its radius halves.
      float share = t.weight / maxWeight;
      Member& m = c.members[i++];
      m = Member{average + (m.position - average) * share, std::max(0.f, t.radius) * share};
    }
    MemberBox([](Vector3 p) { return p; }, c.members, c.lo, c.hi);
  } else {
    c.members.clear();
  }
  c.array = m_Targets.get();
  c.sceneVersion = Node::sceneVersion();
  return c;
}

template <class Visit>
void TargetGroup::ForEachMember(Visit&& visit) const {
  for (const Member& m : Members().members) visit(m);
}

Bounds TargetGroup::BoundingBox() const {
  const MemberCache& c = Members();
  // The cached corners may be left from an earlier set when there are no members, so they are not
  // read then.
  if (c.members.empty()) return Bounds(nodePtr() ? node().position() : Vector3{0, 0, 0}, Vector3{0, 0, 0});
  return Bounds::FromMinMax(c.lo, c.hi);
}

Bounds TargetGroup::ViewSpaceBoundingBox(const Matrix4& worldToView) const {
  Vector3 lo{0, 0, 0}, hi{0, 0, 0};
  if (!MemberBox([&](Vector3 p) { return Vector3(worldToView * Vector4(p, 1)); }, Members().members, lo, hi)) {
    Vector3 p = nodePtr() ? node().position() : Vector3{0, 0, 0};
    return Bounds(Vector3(worldToView * Vector4(p, 1)), Vector3{0, 0, 0});
  }
  return Bounds::FromMinMax(lo, hi);
}

BoundingSphere TargetGroup::Sphere() const {
  Bounds box = BoundingBox();
  BoundingSphere s{box.center, 0};
  ForEachMember([&](const Member& m) {
    s.radius = std::max(s.radius, math::Distance(box.center, m.position) + m.radius);
  });
  return s;
}

Vector3 TrackedPoint(const Node& node) {
  // An empty group's box sits at its node, which is this node.
  if (auto* group = node.GetComponent<TargetGroup>()) return group->BoundingBox().center;
  return node.position();
}

}  // namespace engine::rig
