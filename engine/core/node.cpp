/*
 * Keeps the node tree and what is derived from it: who owns a node, whether it is active in the
 * hierarchy, and its world pose. Setters store local values and mark the subtree dirty; the world
 * getters then recompute through the parents on demand. Changes also raise process-wide counters
 * and put watched nodes on a shared list, so followers can skip what stayed the same. Moves and
 * activation refresh the cached flags first and only then ask the World to run hooks.
 */
#include "engine/core/node.h"

#include "engine/core/failure.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {
namespace {
uint64_t g_transform_version = 1;
uint64_t g_state_version = 1;
// Watched nodes changed since the last TakeChangedWatched; a node is on it while its
// listed_round_ equals the round. Never freed, so a node destroyed during exit still finds it.
std::vector<Node*>& ChangedWatched() {
  static auto* list = [] {
    auto* made = new std::vector<Node*>();
    made->reserve(Node::kChangedWatchedReserve);
    return made;
  }();
  return *list;
}
// Made with the program, not by the first step's pull.
[[maybe_unused]] const bool g_changed_watched_made = (ChangedWatched(), true);
// Starts at 1 while a node's listed_round_ starts at 0, so a new node counts as not listed.
uint64_t g_changed_round = 1;
}

uint64_t Node::stateVersion() { return g_state_version; }
// Both only grow, so their sum changes whenever either does.
uint64_t Node::sceneVersion() { return g_transform_version + g_state_version; }
void Node::NoteSceneChange() { ++g_state_version; }

void Node::SetLayer(int layer) {
  if (layer_ == layer) return;
  layer_ = layer;
  NoteSceneChange();
  NoteChange();
}

void Node::TakeChangedWatched(std::vector<Node*>& out) {
  out.clear();
  out.swap(ChangedWatched());
  // Raising the round makes the listed_round_ of all nodes just handed out stale at once, so none
  // has to be reset.
  ++g_changed_round;
}

void Node::ListChanged() {
  // Already listed in this round: ten changes between two takes still give one entry.
  if (listed_round_ == g_changed_round) return;
  listed_round_ = g_changed_round;
  ChangedWatched().push_back(this);
}

namespace {
// The transparent hash and equality let find take a string_view, so looking up a known name builds
// no std::string.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
}  // namespace

const std::string& InternNodeName(std::string_view name) {
  // Never freed, so a node destroyed during exit still reads its name; unordered_set nodes never
  // move, so the references handed out stay valid as it grows. Its entries come from the pool and
  // its buckets are made for the names a game has, so a name seen first during play costs at most
  // its characters (for a name longer than a string holds in itself).
  using Names = std::unordered_set<std::string, NameHash, std::equal_to<>, pool::Allocator<std::string>>;
  static Names* names = [] {
    auto* made = new Names();
    made->reserve(1024);
    return made;
  }();
  auto it = names->find(name);
  if (it == names->end()) it = names->emplace(name).first;
  return *it;
}

Node::Node(std::string_view name) : name_(&InternNodeName(name)) {}

Node::~Node() {
  watched_ = false;  // its components' destruction below must not list it again
  // With another round the node cannot be on the list, which saves the search. The last entry
  // fills the gap, so the list has no dependable order.
  if (listed_round_ == g_changed_round) {
    auto& list = ChangedWatched();
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) {
      *it = list.back();
      list.pop_back();
    }
  }
}

void Node::RefreshActive() {
  // The parent's cached flag is read, not recomputed, so the walk must go from the top down.
  active_in_hierarchy_ = active_self_ && (!parent_ || parent_->active_in_hierarchy_);
  NoteChange();
  for (auto& ch : children_) ch->RefreshActive();
}

void Node::SetActive(bool active) {
  if (active_self_ == active) return;
  bool before = activeInHierarchy();
  active_self_ = active;
  NoteSceneChange();
  RefreshActive();
  bool after = activeInHierarchy();
  // Under an inactive parent only active_self_ changes, the hierarchy flag stays false and no
  // hooks run.
  if (before == after || destroyed_) return;
  auto* world = World::CurrentOrNull();
  if (!world) return;
  if (after) {
    if (!world->loading()) world->AwakeTree(*this);
  } else {
    // Deactivation: OnDisable for everything that was enabled below, and routines stop.
    std::vector<Node*, pool::Allocator<Node*>> nodes{this};
    // Indexed because the vector grows while it is walked; parents end up before their children.
    for (std::size_t i = 0; i < nodes.size(); ++i)
      for (auto& ch : nodes[i]->children_) nodes.push_back(ch.get());
    for (auto* n : nodes) {
      // The pointers are copied so that the loop does not walk components_ itself while the World
      // calls run.
      std::vector<Component*, pool::Allocator<Component*>> comps;
      for (auto& c : n->components_) comps.push_back(c.get());
      for (auto* c : comps) {
        world->Deactivate(c);
        world->StopRoutinesOf(c);
      }
    }
  }
}

int Node::siblingIndex() const {
  // A node without a parent must belong to a scene, since the scene's root list is read then.
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

Node* Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

// Hands ownership to the caller, who must store it or the node is destroyed. parent_ and scene_
// still hold the old values afterwards. Null means the owner's list did not contain this node.
std::unique_ptr<Node> Node::DetachFromOwner() {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
  if (it == list.end()) return nullptr;
  std::unique_ptr<Node> self = std::move(*it);
  list.erase(it);
  return self;
}

void Node::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& ch : children_) ch->SetSceneRecursive(scene);
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf also accepts the node itself, so this refuses self-parenting as well as cycles.
  if (parent && parent->IsChildOf(this)) {
    Log::Error("Cannot parent '" + *name_ + "' under its own descendant '" + *parent->name_ + "'.");
    return;
  }
  // The world pose and active state must be read before parent_ changes, because they are derived
  // through the old parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  bool was_active = activeInHierarchy();
  auto self = DetachFromOwner();
  if (!self) return;
  parent_ = parent;
  if (parent) {
    SetSceneRecursive(parent->scene_);
    parent->children_.push_back(std::move(self));
  } else {
    // scene_ is unchanged here, so the node joins the roots of the scene it was already in.
    scene_->roots_.push_back(std::move(self));
  }
  if (worldPositionStays) {
    if (parent) {
      local_position_ = parent->InverseTransformPoint(wp);
      // World rotation is parent times local, so the inverse of the parent's rotation gives the
      // local one back.
      local_rotation_ = glm::normalize(glm::inverse(parent->rotation()) * wr);
      Vector3 ps = parent->lossyScale();
      // Solved per axis: a world scale of 6 under a parent scale of 2 gives 3. A zero parent axis
      // gives 0 instead of a division by zero.
      local_scale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
    } else {
      local_position_ = wp;
      local_rotation_ = wr;
      local_scale_ = ws;
    }
  }
  // Needed even if the world pose is kept, since the caches below were computed through the old
  // parent.
  MarkDirty();
  NoteSceneChange();
  RefreshActive();
  bool now_active = activeInHierarchy();
  auto* world = World::CurrentOrNull();
  if (was_active == now_active || !world || world->loading()) return;
  if (now_active) {
    world->AwakeTree(*this);
    return;
  }
  std::vector<Node*> nodes{this};
  for (std::size_t i = 0; i < nodes.size(); ++i)
    for (auto& ch : nodes[i]->children_) nodes.push_back(ch.get());
  for (auto* n : nodes)
    for (auto& c : n->components_) {
      world->Deactivate(c.get());
      world->StopRoutinesOf(c.get());
    }
}

Node* Node::CreateChild(std::string_view name) {
  auto child = std::make_unique<Node>(name);
  Node* raw = child.get();
  raw->parent_ = this;
  raw->scene_ = scene_;
  // Copied from the parent because no RefreshActive runs here; the dirty flags already start true,
  // so the pose needs no marking.
  raw->active_in_hierarchy_ = active_in_hierarchy_;
  children_.push_back(std::move(child));
  return raw;
}

// Descends one level per part: "a/b" first takes "a" from 0 to the slash at 1, then "b" from 2.
// The first live child with a matching name is taken without backtracking, so a later sibling "a"
// that has the "b" is not tried. Inactive nodes match too. An empty part, as in "a/", looks for a
// child with an empty name.
Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    const Node* next = nullptr;
    for (auto& ch : cur->children_)
      if (*ch->name_ == part && !ch->destroyed_) {
        next = ch.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Node*>(cur);
}

bool Node::IsChildOf(const Node* other) const {
  for (const Node* n = this; n; n = n->parent_)
    if (n == other) return true;
  return false;
}

void Node::MarkPersistent() {
  // The whole tree moves, as only roots are held by a scene. A root's local pose is its world
  // pose, so no cache goes stale.
  Node* r = root();
  auto* world = World::CurrentOrNull();
  if (!world || r->scene_ == &world->persistentScene()) return;
  auto self = r->DetachFromOwner();
  if (!self) return;
  r->SetSceneRecursive(&world->persistentScene());
  world->persistentScene().roots_.push_back(std::move(self));
}

bool Node::persistent() const {
  auto* world = World::CurrentOrNull();
  return world && scene_ == &world->persistentScene();
}

void Node::MarkDirty() {
  world_dirty_ = rotation_dirty_ = scale_dirty_ = inverse_dirty_ = true;
  // The walk does not stop at nodes that are already dirty: each one below still needs a new
  // version for followers that compare it.
  version_ = ++g_transform_version;
  NoteChange();
  for (auto& ch : children_) ch->MarkDirty();
}

void Node::SetLocalPosition(Vector3 p) {
  local_position_ = p;
  MarkDirty();
}
void Node::SetLocalRotation(Quaternion q) {
  local_rotation_ = glm::normalize(q);
  MarkDirty();
}
void Node::SetLocalScale(Vector3 s) {
  local_scale_ = s;
  MarkDirty();
}

const Matrix4& Node::localToWorld() const {
  if (world_dirty_) {
    // Scale applies first, then rotation, then translation. A child at x 2 under an unrotated
    // parent at x 10 with scale 3 lands at 10 + 3 * 2 = 16.
    Matrix4 local = math::Multiply(math::Multiply(glm::translate(Matrix4(1.0f), local_position_),
                                                  glm::mat4_cast(local_rotation_)),
                                   glm::scale(Matrix4(1.0f), local_scale_));
    world_ = parent_ ? math::Multiply(parent_->localToWorld(), local) : local;
    world_dirty_ = false;
  }
  return world_;
}

Matrix4 Node::worldToLocal() const {
  if (inverse_dirty_) {
    // MarkDirty sets both flags together, so localToWorld brings the matrix up to date before it
    // is inverted.
    world_inverse_ = glm::inverse(localToWorld());
    inverse_dirty_ = false;
  }
  return world_inverse_;
}

// The fourth column of the matrix holds the translation; a root needs no matrix at all.
Vector3 Node::position() const { return parent_ ? Vector3(localToWorld()[3]) : local_position_; }

Quaternion Node::rotation() const {
  if (!parent_) return local_rotation_;
  if (rotation_dirty_) {
    // Built from rotations alone, so scale in the matrix cannot distort it; normalizing keeps
    // rounding errors from piling up down the chain.
    world_rotation_ = glm::normalize(parent_->rotation() * local_rotation_);
    rotation_dirty_ = false;
  }
  return world_rotation_;
}

Vector3 Node::lossyScale() const {
  if (!parent_) return local_scale_;
  if (scale_dirty_) {
    // A plain product per axis that ignores rotation, so under an unevenly scaled parent a rotated
    // child's value can differ from what the matrix does.
    world_scale_ = parent_->lossyScale() * local_scale_;
    scale_dirty_ = false;
  }
  return world_scale_;
}

void Node::SetPosition(Vector3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Node::SetRotation(Quaternion q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Node::SetPositionAndRotation(Vector3 p, Quaternion q) {
  // Both conversions depend on the parent alone, so the second call does not disturb the first.
  SetPosition(p);
  SetRotation(q);
}

void Node::LookAt(Vector3 target, Vector3 up) {
  Vector3 d = target - position();
  // Target and node practically coincide, which gives no direction to face, so the rotation stays.
  if (glm::length(d) < 1e-6f) return;
  SetRotation(math::LookRotation(d, up));
}

Vector3 Node::TransformPoint(Vector3 p) const { return Vector3(localToWorld() * Vector4(p, 1.0f)); }
Vector3 Node::InverseTransformPoint(Vector3 p) const { return Vector3(worldToLocal() * Vector4(p, 1.0f)); }
// A w of 0 leaves the translation out, while rotation and scale still apply; points use 1.
Vector3 Node::TransformVector(Vector3 v) const { return Vector3(localToWorld() * Vector4(v, 0.0f)); }

void Node::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The back pointer and the list entry are in place before Awake, so the hook can already reach
  // its node and find itself among the components.
  raw->node_ = this;
  components_.push_back(std::move(c));
  auto& world = World::Current();
  world.RegisterComponent(raw);
  // While loading, or under an inactive node, the component is only registered and Awake is not
  // called here.
  if (!world.loading() && activeInHierarchy()) {
    raw->awakened_ = true;
    NoteSceneChange();
    NoteChange();
    Guard(HookFailure{raw, "Awake"}, [raw] { raw->Awake(); });
    // Awake may have disabled or destroyed the component or deactivated the node, so all three are
    // checked again after it.
    if (raw->enabled_ && !raw->destroyed_ && activeInHierarchy()) world.Activate(raw);
  }
}

}  // namespace engine
