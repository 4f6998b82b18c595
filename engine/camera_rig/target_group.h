// A weighted group of nodes that a camera frames as one: each member has a weight (how strongly
// it pulls, 0 = ignored) and a radius (world units of room kept around it).
// Owner: a component on the group's node; the entry array is shared with whoever holds it (tweens
// may keep changing an array after the group has moved on to a new one); entries hold handles only.
#pragma once
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "engine/math/bounds.h"

namespace engine::rig {

struct BoundingSphere {
  Vector3 position{0, 0, 0};
  float radius = 0;  // world units
};

class TargetGroup : public Component {
 public:
  struct Target {
    Ref<Node> target;   // empty entries are allowed and ignored
    float weight = 0;
    float radius = 0;   // world units
  };
  // The entries and the shared block come from the pool: a camera that retargets every bounce
  // replaces its array without going to the heap.
  using TargetList = std::vector<Target, pool::Allocator<Target>>;
  using TargetArray = std::shared_ptr<TargetList>;
  static TargetArray MakeTargets(std::initializer_list<Target> entries = {});

  // The entry array. Replacing it (rather than editing it) tells readers the set has changed:
  // they may compare the pointer with the one they saw last.
  TargetArray m_Targets = MakeTargets();

  const TargetArray& Targets() const { return m_Targets; }
  // A null array reads as an empty one.
  void SetTargets(TargetArray targets);

  // Appends a member unless the node is already one (then nothing changes); replaces the array.
  void AddMember(Ref<Node> node, float weight, float radius);
  // Removes the node's entry, if any; replaces the array.
  void RemoveMember(const Node* node);
  // Index of the node's entry in the current array, -1 when it is not a member.
  int FindMember(const Node* node) const;

  // No entry with a live node and a positive weight.
  bool IsEmpty() const;
  // Weighted mean of the members' positions (the node's own position when empty).
  Vector3 AveragePosition() const;
  // Box around every member's sphere. A member's sphere is drawn towards the weighted mean and
  // shrunk by its weight relative to the heaviest member, so a member fades in and out of the
  // frame as its weight is tweened. Empty group: a zero box at the node.
  Bounds BoundingBox() const;
  // The same members, in the space of `worldToView` (e.g. a camera looking at the group).
  Bounds ViewSpaceBoundingBox(const Matrix4& worldToView) const;
  // Sphere around BoundingBox()'s centre holding every member's sphere.
  BoundingSphere Sphere() const;

 private:
  struct Member {
    Vector3 position;
    float radius;
  };
  // What the members were worked out from: the array, the scene's version (any pose or state
  // change bumps it) and each entry's live node, weight and radius (tweens edit those in place).
  struct Seen {
    const Node* node;
    float weight;
    float radius;
  };
  struct MemberCache {
    const TargetList* array = nullptr;
    uint64_t sceneVersion = 0;
    // From the pool: a group made with a new level takes a dropped one's storage.
    std::vector<Seen, pool::Allocator<Seen>> seen;
    std::vector<Member, pool::Allocator<Member>> members;
    Vector3 lo{0, 0, 0}, hi{0, 0, 0};  // the members' box, when there are members
  };
  // The camera stages ask for the same group several times in one update; the members are worked
  // out once and kept until something they depend on changes. Storage is reused.
  mutable MemberCache cache_;
  bool CacheValid() const;
  const MemberCache& Members() const;
  // Calls visit(Member) for each target that counts, weighted towards the average; no allocation
  // once the cache has grown.
  template <class Visit>
  void ForEachMember(Visit&& visit) const;
  template <class Map>
  static bool MemberBox(Map&& map, const std::vector<Member, pool::Allocator<Member>>& members, Vector3& lo,
                        Vector3& hi);
};

// Where a camera aims or follows for a target node: the centre of its target group if it has
// one, otherwise the node's position.
Vector3 TrackedPoint(const Node& node);

}  // namespace engine::rig
