// Scene nodes: a name, layer, tag, active flag, a transform (local position, rotation, scale)
// and components. Owner: a node owns its children and its components; root nodes are owned by
// their scene. Pointers to nodes and components are only safe within a frame: keep Ref<> across.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_cast.h"
#include "engine/math/math.h"

namespace engine {

class Scene;
class Node;

// Child and component lists draw from the pool, so a node made and dropped during play leaves
// its lists' storage for the next one.
using NodeList = std::vector<std::unique_ptr<Node>, pool::Allocator<std::unique_ptr<Node>>>;
using ComponentList = std::vector<std::unique_ptr<Component>, pool::Allocator<std::unique_ptr<Component>>>;

// Node names come from a small set (template and content names), and a level spawns the same ones
// again and again: each distinct name is stored once for the process and a node points at it, so
// making a node with a long name does not go to the heap after the first time. The storage never
// moves or goes, so a name's reference stays valid after its node changes name or is destroyed.
const std::string& InternNodeName(std::string_view name);

class Node : public Object {
 public:
  explicit Node(std::string_view name = "Node");
  ~Node() override;

  const std::string& name() const { return *name_; }
  void SetName(std::string_view name) { name_ = &InternNodeName(name); }
  int layer() const { return layer_; }
  void SetLayer(int layer);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  Scene* scene() const { return scene_; }
  // Static: its pose and shape are not expected to change while playing (a hint for batching).
  bool isStatic() const { return static_; }
  void SetStatic(bool value) { static_ = value; }

  // Activation. Activating calls Awake (first time) and OnEnable below; deactivating OnDisable.
  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);

  // Hierarchy.
  Node* parent() const { return parent_; }
  const NodeList& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  Node* GetChild(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  int siblingIndex() const;
  Node* root();
  // Moves this node under `parent` (or to its scene's roots when null). With worldPositionStays
  // the world pose is kept, otherwise the local pose.
  void SetParent(Node* parent, bool worldPositionStays = true);
  Node* CreateChild(std::string_view name);
  Node* Find(std::string_view path) const;  // "a/b/c" by child names
  bool IsChildOf(const Node* other) const;    // true for itself too
  // Marks this node's root to persist across scene loads.
  void MarkPersistent();
  bool persistent() const;

  // Transform, local.
  Vector3 localPosition() const { return local_position_; }
  Quaternion localRotation() const { return local_rotation_; }
  Vector3 localScale() const { return local_scale_; }
  Vector3 localEulerAngles() const { return math::EulerAngles(local_rotation_); }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(math::Euler(e)); }

  // Transform, world.
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 e) { SetRotation(math::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);
  Vector3 forward() const { return rotation() * math::kForward; }
  Vector3 right() const { return rotation() * math::kRight; }
  Vector3 up() const { return rotation() * math::kUp; }
  void LookAt(Vector3 target, Vector3 up = math::kUp);
  void Translate(Vector3 delta) { SetPosition(position() + delta); }
  const Matrix4& localToWorld() const;
  Matrix4 worldToLocal() const;
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return glm::inverse(rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const;
  // Bumped on every change of this node's world pose (or a parent's); followers compare it.
  uint64_t transformVersion() const { return version_; }
  // Process-wide: stateVersion() changes with every parent, active flag or layer change and every
  // component enable, awake or destroy (NoteSceneChange); sceneVersion() with those and every
  // pose change too. A follower of the whole scene (the physics sync) can so tell that nothing it
  // reads has changed, or only poses have, without visiting each node.
  static uint64_t stateVersion();
  static uint64_t sceneVersion();
  static void NoteSceneChange();
  // A follower (the physics sync, for nodes that carry a collider) watches a node: the first
  // change after each TakeChangedWatched of a watched node's world pose, active flag in the
  // hierarchy, layer, parent, or of one of its components' enable, awake, destroy or definition
  // puts it on a process-wide list, so the follower visits only what changed instead of all it
  // follows.
  void Watch() { watched_ = true; }
  // Puts this node on that list if it is watched; for a component's own changes.
  void NoteChange() {
    if (watched_) ListChanged();
  }
  // Swaps the nodes changed since the last call into `out` (its old contents go); storage is kept
  // on both sides, so a caller each step allocates nothing once grown. A destroyed node leaves.
  static void TakeChangedWatched(std::vector<Node*>& out);
  // What the list and a caller's `out` are made to hold at first: about as many watched nodes as
  // change in one frame when a level's course is laid or torn down.
  static constexpr std::size_t kChangedWatchedReserve = 512;

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    constexpr FrameCalls declared = detail::DeclaredFrameCalls<T>();
    constexpr FrameCalls visible = detail::VisibleFrameCalls<T>();
    static_assert((static_cast<unsigned>(visible) & ~static_cast<unsigned>(declared)) == 0,
                  "this component overrides a per-frame call it does not declare in kFrameCalls");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    raw->frame_calls_ = declared;
    raw->type_slot_ = detail::ComponentTypeSlot<T>();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // The same into `out` (cleared first), so a caller each frame can keep its storage (a pooled
  // list keeps a component made during play off the heap too).
  template <class T, class Alloc>
  void GetComponentsInChildren(std::vector<T*, Alloc>& out, bool includeInactive = false) const {
    out.clear();
    CollectInChildren<T>(out, includeInactive);
  }
  // Calls `visit(T*)` for each of this node's components of type T, in order, allocating
  // nothing; one added meanwhile is not visited.
  template <class T, class Visit>
  void ForEachComponent(Visit&& visit) const {
    for (std::size_t i = 0, n = components_.size(); i < n && i < components_.size(); ++i)
      if (auto* t = ComponentCast<T>(components_[i].get()); t && !components_[i]->destroyed_) visit(t);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  const ComponentList& components() const { return components_; }

 private:
  friend class World;
  friend class Scene;
  friend class Component;
  template <class T, class Alloc>
  void CollectInChildren(std::vector<T*, Alloc>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> c);
  void MarkDirty();
  void ListChanged();
  void RefreshActive();  // recomputes the cached hierarchy flag below this node
  void SetSceneRecursive(Scene* scene);
  std::unique_ptr<Node> DetachFromOwner();

  const std::string* name_;
  int layer_ = 0;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool static_ = false;
  bool active_in_hierarchy_ = true;  // cached: this and every parent active
  bool watched_ = false;
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;
  NodeList children_;
  ComponentList components_;
  Vector3 local_position_{0, 0, 0};
  Quaternion local_rotation_{1, 0, 0, 0};
  Vector3 local_scale_{1, 1, 1};
  // World pose parts, computed on first use after a change of this node or a parent.
  mutable Matrix4 world_{1.0f};
  mutable Matrix4 world_inverse_{1.0f};  // setting a child's world pose maps through it
  mutable Quaternion world_rotation_{1, 0, 0, 0};
  mutable Vector3 world_scale_{1, 1, 1};
  mutable bool world_dirty_ = true;
  mutable bool rotation_dirty_ = true;
  mutable bool scale_dirty_ = true;
  mutable bool inverse_dirty_ = true;
  mutable uint64_t version_ = 1;
  uint64_t listed_round_ = 0;  // the moved list's round this node was put on it in
};

template <class T>
T* Component::GetComponent() const {
  return node_ ? node_->GetComponent<T>() : nullptr;
}

}  // namespace engine
