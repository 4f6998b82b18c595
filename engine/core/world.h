// The World runs everything: scenes, components and their lifecycle, routines, delayed
// invocations and the frame order. One World exists at a time (World::Current()); destroying it
// ends the run and clears every process-wide object (so tests start clean).
// Owner: the World owns all scenes, hence all nodes and components, and the routines.
//
// Frame order: input hook -> physics steps (FixedUpdate, physics hook, routines waiting for the
// step) -> Start calls -> Update -> timers and routines -> tween hook -> LateUpdate -> end of frame
// (end-of-frame routines, deferred destroys, pending scene load) -> render hook.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/pool.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

enum class FramePhase { Input, PhysicsStep, Tweens, Render };

// The loaded scenes in load order, read in place: iterating yields Scene*. Valid until the next
// scene load or unload, like the pointers it yields.
class SceneRange {
 public:
  class iterator {
   public:
    using value_type = Scene*;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    explicit iterator(const std::unique_ptr<Scene>* at) : at_(at) {}
    Scene* operator*() const { return at_->get(); }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++at_;
      return old;
    }
    friend bool operator==(const iterator&, const iterator&) = default;

   private:
    const std::unique_ptr<Scene>* at_ = nullptr;
  };
  SceneRange(const std::unique_ptr<Scene>* begin, const std::unique_ptr<Scene>* end) : begin_(begin), end_(end) {}
  iterator begin() const { return iterator(begin_); }
  iterator end() const { return iterator(end_); }
  std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
  bool empty() const { return begin_ == end_; }
  Scene* operator[](std::size_t i) const { return begin_[i].get(); }

 private:
  const std::unique_ptr<Scene>* begin_;
  const std::unique_ptr<Scene>* end_;
};

// The engine modules' own per-frame work, in the frame's documented order: the plug-in's answers,
// then pointer input (input phase); the simulation (after the physics-step calls); tweens. Each
// module registers its hook once, at program start, with a static ModuleHookRegistration in its
// own source file; every World installs the registered hooks when it is made, in this order, so
// the order never depends on which module was used first.
enum class ModuleHook { PluginAnswers, PointerInput, Simulation, Tweens, Count };
struct ModuleHookRegistration {
  ModuleHookRegistration(ModuleHook slot, void (*hook)(float dt));
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();  // throws MissingReferenceError when there is none
  static World* CurrentOrNull();

  // Scene list: index 0 is the start scene.
  void SetSceneList(std::vector<SceneDefinition> scenes);
  const std::vector<SceneDefinition>& sceneList() const { return scene_list_; }
  int sceneCount() const { return static_cast<int>(scene_list_.size()); }
  // Runs the before-load hooks, loads scene `index` at once, then the after-load hooks.
  void Boot(int index = 0);
  // Replaces the loaded scenes with scene `index` at the end of the frame.
  void LoadScene(int index);
  void LoadScene(const std::string& name);
  Scene* activeScene() const { return active_scene_; }
  const std::string& firstLoadedSceneName() const { return first_scene_name_; }
  SceneRange loadedScenes() const { return SceneRange(scenes_.data(), scenes_.data() + scenes_.size()); }
  // Scenes loaded since the World was made (Boot's included): frames that change it build a level.
  int sceneLoads() const { return scene_loads_; }
  Scene& persistentScene() { return *persistent_; }
  // Root node in the active scene (or the persistent scene before any scene has loaded).
  Node* CreateNode(std::string_view name);

  // Lifecycle.
  void Destroy(Node* node);
  void Destroy(Component* component);
  // One frame of `dt` seconds of unscaled time.
  void Step(float dt);
  void NotifyApplicationPause(bool paused);
  void NotifyApplicationFocus(bool focused);
  void NotifyApplicationQuit();

  // Frame hooks of engine modules (physics, tweens, input, renderer).
  int AddFrameHook(FramePhase phase, std::function<void(float)> hook);
  void RemoveFrameHook(int id);

  // Queries over every loaded scene, in creation order.
  // Each queried type keeps its own list (made on the first query, kept up to date from then on),
  // so a query walks only the components of its type and casts nothing at run time.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto* c : ComponentsOfType<T>())
      if (!c->destroyed_ && (includeInactive || c->node().activeInHierarchy())) return As<T>(c);
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    FindObjectsOfType(out, includeInactive);
    return out;
  }
  // The same into `out` (cleared first), so a caller each frame can keep its storage.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    for (auto* c : ComponentsOfType<T>())
      if (!c->destroyed_ && (includeInactive || c->node().activeInHierarchy()))
        out.push_back(As<T>(c));
  }
  // Calls `visit(T*)` for each in the same order, until it returns true; allocates nothing.
  // `visit` must not create or destroy components.
  template <class T, class Visit>
  void ForEachObjectOfType(Visit&& visit, bool includeInactive = false) const {
    for (auto* c : ComponentsOfType<T>())
      if (!c->destroyed_ && (includeInactive || c->node().activeInHierarchy()))
        if (visit(As<T>(c))) return;
  }
  std::size_t componentCount() const;

  // Routines and invocations (used by Component).
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopRoutinesOf(const Component* owner);
  InvokeHandle ScheduleInvoke(Component* owner, std::function<void()> method, double delay, double interval);
  // Cancels `handle`'s call, or every call of `owner` when handle is null.
  void CancelInvoke(const Component* owner, const InvokeHandle* handle);
  bool IsInvoking(const InvokeHandle& handle) const;

  // Called by Node/Component.
  void RegisterComponent(Component* c);
  void AwakeTree(Node& node);
  void Activate(Component* c);
  void Deactivate(Component* c);
  bool loading() const { return loading_depth_ > 0; }
  void BeginLoading() { ++loading_depth_; }
  void EndLoading(Node* built);

 private:
  struct RoutineState {
    Routine::Handle handle;
    std::shared_ptr<ObjectSlot> owner;
    std::shared_ptr<bool> running;
    double started_time = 0;
    double started_unscaled = 0;
    int64_t started_frame = 0;
    static void* operator new(std::size_t bytes) { return pool::Allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { pool::Free(p, bytes); }
  };
  struct InvokeState {
    std::shared_ptr<ObjectSlot> owner;
    uint64_t id = 0;
    std::function<void()> method;
    double due = 0;
    double interval = -1;
    bool cancelled = false;
  };
  void RunRoutines(WaitKind phase);
  void Resume(RoutineState& r);
  void RunInvokes();
  void ProcessDestroys();
  void DestroyNodeNow(Node* node);
  void DestroyComponentNow(Component* c, bool notify);
  void LoadSceneNow(int index);
  void CompactComponents();
  void AddToFrameLists(Component* c);
  static bool Runs(const Component* c);  // started and isActiveAndEnabled()
  // Held while a per-frame list is walked: components made meanwhile join the lists when the walk
  // ends, and the lists are not compacted under it (the locked counter of the frame).
  struct Traversal {
    explicit Traversal(World& w) : world(w) { ++world.locked_; }
    ~Traversal();
    World& world;
  };
  int locked_ = 0;
  std::vector<Component*> joining_;  // registered during a traversal

  std::vector<SceneDefinition> scene_list_;
  std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes, in load order
  std::unique_ptr<Scene> persistent_;
  Scene* active_scene_ = nullptr;
  std::string first_scene_name_;
  int pending_scene_ = -1;
  int scene_loads_ = 0;
  int loading_depth_ = 0;
  // From the pool, like the list below: a level that lays its course in play grows them there.
  std::vector<Component*, pool::Allocator<Component*>> components_;  // creation order; null once destroyed
  std::size_t null_components_ = 0;     // how many of those nulls there are
  // Components by queried type, in creation order (destroyed ones until the next compaction).
  // Its list comes from the pool: a type is often first asked for in a frame of play.
  using TypeListEntries = std::vector<Component*, pool::Allocator<Component*>>;
  struct TypeList {
    bool (*matches)(const Component*) = nullptr;
    TypeListEntries list;
  };
  mutable std::vector<TypeList> by_type_;
  static std::size_t NextTypeSlot();
  template <class T>
  static std::size_t TypeSlot() {
    static const std::size_t slot = NextTypeSlot();
    return slot;
  }
  // A component of a type list as T: a plain downcast when T is a component type.
  template <class T>
  static T* As(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>)
      return static_cast<T*>(c);
    else
      return ComponentCast<T>(c);
  }
  static constexpr std::size_t kTypeListRoom = 64;
  template <class T>
  const TypeListEntries& ComponentsOfType() const {
    const std::size_t slot = TypeSlot<T>();
    if (slot >= by_type_.size()) by_type_.resize(slot + 1);
    TypeList& t = by_type_[slot];
    if (!t.matches) {
      t.matches = [](const Component* c) { return ComponentCast<const T>(c) != nullptr; };
      t.list.reserve(kTypeListRoom);  // grown once, not one doubling at a time as play adds more
      for (auto* c : components_)
        if (c && !c->destroyed_ && t.matches(c)) t.list.push_back(c);
    }
    return t.list;
  }
  // The components that override each per-frame call, in creation order: the frame walks only
  // these (most components — colliders, renderers, markers — have no per-frame work).
  std::vector<Component*> updaters_, fixed_updaters_, late_updaters_;
  std::vector<Component*> to_start_;
  std::vector<Ref<Object>> pending_destroys_;
  // Storage the frame's steps borrow and give back (a step that finds it taken, by a call inside
  // a call, uses its own), so a frame allocates nothing for them once they have grown.
  std::vector<Component*> starting_;
  std::vector<Ref<Component>> start_refs_;
  std::vector<Ref<Object>> destroy_batch_;
  std::vector<std::shared_ptr<ObjectSlot>> destroyed_nodes_, destroyed_comps_;
  std::vector<Node*> subtree_;
  std::vector<Component*> node_comps_;
  std::vector<Node*> awake_nodes_;
  std::vector<Ref<Node>> awake_refs_;
  std::vector<Ref<Component>> awake_comps_;
  std::vector<std::unique_ptr<RoutineState>> routines_;
  std::vector<InvokeState> invokes_;
  uint64_t next_invoke_id_ = 0;
  struct Hook {
    int id;
    FramePhase phase;
    std::function<void(float)> fn;
    bool removed = false;  // removed while hooks ran; erased once they are done
  };
  // Each hook in its own allocation, so one added while hooks run moves none that is running.
  std::vector<std::unique_ptr<Hook>> hooks_;
  int running_hooks_ = 0;  // RunHooks calls in progress
  void RunHooks(FramePhase phase, float dt);
  void InstallModuleHooks();
  int next_hook_ = 1;
  double fixed_accumulator_ = 0;
  bool booted_ = false;
  bool has_destroyed_ = false;  // a component was destroyed since the lists were last compacted
  std::vector<Component*, pool::Allocator<Component*>> destroyed_since_compaction_;  // which ones (alive until compacted)
};

}  // namespace engine
