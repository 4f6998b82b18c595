/*
 * Runs the frame loop and takes nodes and components from registration through Awake, OnEnable,
 * Start and the per-frame calls to destruction. Boot loads the first scene; after that Step
 * advances time and goes through input, physics steps, Start, Update, invokes, routines, tweens,
 * LateUpdate, destroys, a requested scene load and rendering, in that order. Destroy and LoadScene
 * only record a request, which Step carries out once its loops are done. Destroyed components are
 * first flagged, then taken out of the shared lists, and freed last. Traversal holds new
 * components back from the per-frame lists while a loop walks them.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/failure.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/statics.h"
#include "engine/core/trace.h"

namespace engine {
namespace detail {
std::vector<std::function<void()>> TakeBeforeHooks();
std::vector<std::function<void()>> TakeAfterHooks();
void SetQuitting();
}  // namespace detail

namespace {
World* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-7;  // accumulated frame times are not exact
// Physics steps one frame may take to catch up with game time; a longer frame drops the rest
// (a stall must not be followed by a burst of steps that stalls the next frame in turn).
constexpr int kMaxPhysicsStepsPerFrame = 8;

// Takes kept storage for a step's use (empty; the caller fills it) ...
template <typename T>
std::vector<T> Borrow(std::vector<T>& kept) {
  // A nested borrower finds the kept storage empty and gets a fresh vector, so it cannot overwrite
  // the list its caller is still walking.
  std::vector<T> v;
  v.swap(kept);
  v.clear();
  return v;
}
// ... and returns it, emptied, capacity and all.
template <typename T>
void GiveBack(std::vector<T>& kept, std::vector<T>& used) {
  used.clear();
  if (used.capacity() > kept.capacity()) kept.swap(used);
}

void CollectSubtree(Node* root, std::vector<Node*>& out) {
  // The output doubles as the queue: each node reached appends its children, so parents come
  // before children. For a root A with children B and C, and D under B, the order is A, B, C, D.
  // The loop goes by index because push_back may move the storage.
  std::size_t first = out.size();
  out.push_back(root);
  for (std::size_t i = first; i < out.size(); ++i)
    for (auto& ch : out[i]->children()) out.push_back(ch.get());
}
}  // namespace

namespace {
using ModuleHookFn = void (*)(float);
std::array<ModuleHookFn, static_cast<std::size_t>(ModuleHook::Count)>& ModuleHooks() {
  static std::array<ModuleHookFn, static_cast<std::size_t>(ModuleHook::Count)> hooks{};
  return hooks;
}
FramePhase PhaseOf(ModuleHook slot) {
  switch (slot) {
    case ModuleHook::PluginAnswers:
    case ModuleHook::PointerInput: return FramePhase::Input;
    case ModuleHook::Simulation: return FramePhase::PhysicsStep;
    case ModuleHook::Tweens:
    case ModuleHook::Count: break;
  }
  return FramePhase::Tweens;
}
}  // namespace

ModuleHookRegistration::ModuleHookRegistration(ModuleHook slot, void (*hook)(float)) {
  // A second registration for a slot replaces the first. The World constructor copies the hooks
  // into its own list, so one registered later reaches only the next World.
  ModuleHooks()[static_cast<std::size_t>(slot)] = hook;
}

World::World() {
  if (g_current) throw std::logic_error("Only one World may exist at a time.");
  g_current = this;
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  // The lists a frame fills and empties keep their storage between frames; made roomy here so
  // that a frame of play that starts, wakes or destroys more than any before does not grow them.
  constexpr std::size_t kRoom = 256;
  to_start_.reserve(kRoom);
  pending_destroys_.reserve(kRoom);
  starting_.reserve(kRoom);
  start_refs_.reserve(kRoom);
  destroy_batch_.reserve(kRoom);
  destroyed_nodes_.reserve(kRoom);
  destroyed_comps_.reserve(kRoom);
  subtree_.reserve(kRoom);
  node_comps_.reserve(kRoom);
  awake_nodes_.reserve(kRoom);
  awake_refs_.reserve(kRoom);
  awake_comps_.reserve(kRoom);
  joining_.reserve(kRoom);
  destroyed_since_compaction_.reserve(kRoom);
  routines_.reserve(kRoom);
  invokes_.reserve(kRoom);
  by_type_.reserve(kRoom);
  // The registry and the per-frame call lists grow with the scenes loaded; room for a level's
  // worth up front, so the first level's play does not grow them one component at a time.
  constexpr std::size_t kComponentRoom = 2048, kCallerRoom = 1024;
  components_.reserve(kComponentRoom);
  updaters_.reserve(kCallerRoom);
  fixed_updaters_.reserve(kCallerRoom);
  late_updaters_.reserve(kCallerRoom);
  InstallModuleHooks();
}

void World::InstallModuleHooks() {
  for (std::size_t i = 0; i < ModuleHooks().size(); ++i)
    if (ModuleHookFn hook = ModuleHooks()[i]) AddFrameHook(PhaseOf(static_cast<ModuleHook>(i)), hook);
}

World::~World() {
  // Tear down everything with the usual notifications, then the process-wide state.
  for (auto& s : scenes_)
    for (auto& r : s->roots_) r->destroy_pending_ = true;
  // The roots are copied out because an OnDestroy may create nodes and so grow roots_ during the
  // walk. DestroyNodeNow only flags nodes, so these pointers hold until the scenes are cleared.
  // Persistent roots go last and are still there for the scene objects' OnDestroy.
  std::vector<Node*> roots;
  for (auto& s : scenes_)
    for (auto& r : s->roots_) roots.push_back(r.get());
  for (auto& r : persistent_->roots_) roots.push_back(r.get());
  for (auto* r : roots) DestroyNodeNow(r);
  CompactComponents();
  scenes_.clear();
  persistent_.reset();
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
  Statics::ResetAll();
  Time::Reset();
  Screen::Reset();
  Prefs::Reset();
  Application::Reset();
  g_current = nullptr;
}

World& World::Current() {
  if (!g_current) throw MissingReferenceError("No World is running.");
  return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

void World::SetSceneList(std::vector<SceneDefinition> scenes) { scene_list_ = std::move(scenes); }

void World::Boot(int index) {
  booted_ = true;
  // On a first boot no scene is active yet, so a node created by one of these hooks goes to the
  // persistent scene. The second set runs after the first scene's Awake calls.
  for (auto& h : detail::TakeBeforeHooks()) h();
  LoadSceneNow(index);
  for (auto& h : detail::TakeAfterHooks()) h();
}

void World::LoadScene(int index) {
  if (index < 0 || index >= sceneCount()) {
    Log::Error("Scene with build index " + std::to_string(index) + " cannot be loaded: the scene list has " +
               std::to_string(sceneCount()) + " scenes.");
    return;
  }
  // Step does the load after the frame's destroys. A later request in the same frame overwrites
  // this one, while a refused index leaves an earlier request standing.
  pending_scene_ = index;
}

void World::LoadScene(const std::string& name) {
  for (int i = 0; i < sceneCount(); ++i)
    if (scene_list_[i].name == name) return LoadScene(i);
  Log::Error("Scene '" + name + "' is not in the scene list.");
}

Node* World::CreateNode(std::string_view name) {
  Scene* target = active_scene_ ? active_scene_ : persistent_.get();
  return target->CreateRoot(name);
}

void World::LoadSceneNow(int index) {
  if (index < 0 || index >= sceneCount()) {
    Log::Error("Scene with build index " + std::to_string(index) + " cannot be loaded.");
    return;
  }
  // Unload every loaded scene; persistent nodes stay.
  std::vector<Node*> roots;
  for (auto& s : scenes_)
    for (auto& r : s->roots_) roots.push_back(r.get());
  for (auto* r : roots) DestroyNodeNow(r);
  // The frame and type lists hold raw pointers, so dead components must leave them before clearing
  // the scenes frees the memory.
  CompactComponents();
  scenes_.clear();
  active_scene_ = nullptr;

  ++scene_loads_;
  auto scene = std::make_unique<Scene>(scene_list_[index].name, index);
  active_scene_ = scene.get();
  scenes_.push_back(std::move(scene));
  if (first_scene_name_.empty()) first_scene_name_ = scene_list_[index].name;
  // While the loading depth is above zero EndLoading wakes nothing, so a template instantiated by
  // the builder stays asleep and Awake runs only after the builder has finished.
  BeginLoading();
  const std::string& name = scene_list_[index].name;
  Guard(reporters::ToLogAs{[&name] { return "Loading scene '" + name + "' failed: "; }}, [&] {
    if (scene_list_[index].build) scene_list_[index].build(*active_scene_);
  });
  --loading_depth_;
  std::vector<Node*> built;
  for (auto& r : active_scene_->roots_) built.push_back(r.get());
  // Awake may create roots and so grow roots_, or destroy some; the walk therefore goes over Refs
  // taken beforehand.
  std::vector<Ref<Node>> refs(built.begin(), built.end());
  for (auto& r : refs)
    if (auto* n = r.Get(); n && n->activeInHierarchy()) AwakeTree(*n);
}

void World::EndLoading(Node* built) {
  // For a build nested in another the depth drops from 2 to 1 and nothing wakes; the outer build
  // wakes the tree later. An inactive tree is left asleep.
  if (--loading_depth_ > 0 || !built) return;
  if (built->activeInHierarchy()) AwakeTree(*built);
}

void World::RegisterComponent(Component* c) {
  c->world_index_ = components_.size();
  components_.push_back(c);
  for (auto& t : by_type_)
    if (t.matches && t.matches(c)) t.list.push_back(c);
  // While a loop walks the frame lists the component waits in joining_, though it is already in
  // components_ and its matching type lists.
  if (locked_ > 0) {
    joining_.push_back(c);
    return;
  }
  AddToFrameLists(c);
}

World::Traversal::~Traversal() {
  if (--world.locked_ > 0) return;
  // Adding to the frame lists registers nothing, so the list can be walked in place and keep
  // its storage.
  for (Component* c : world.joining_) world.AddToFrameLists(c);
  world.joining_.clear();
}

// The frame loops ask this of every component with a per-frame call, every frame: the test of
// Component::isActiveAndEnabled(), written out here so that it is inlined: change both.
inline bool World::Runs(const Component* c) {
  return c->started_ && c->enabled_ && c->awakened_ && !c->destroyed_ && c->node_ && c->node_->activeInHierarchy();
}

void World::AddToFrameLists(Component* c) {
  // The lists fill in order of registration and compaction keeps that order, so components get
  // their per-frame calls in the order they were registered.
  const FrameCalls calls = c->frameCalls();
  if (Has(calls, FrameCalls::Update)) updaters_.push_back(c);
  if (Has(calls, FrameCalls::FixedUpdate)) fixed_updaters_.push_back(c);
  if (Has(calls, FrameCalls::LateUpdate)) late_updaters_.push_back(c);
}

std::size_t World::componentCount() const {
  return static_cast<std::size_t>(std::count_if(components_.begin(), components_.end(),
                                                [](Component* c) { return c && !c->destroyed_; }));
}

void World::AwakeTree(Node& node) {
  // Awake may make nodes and so come back here: an inner call finds the storage taken.
  std::vector<Node*> nodes = Borrow(awake_nodes_);
  CollectSubtree(&node, nodes);
  std::vector<Ref<Node>> refs = Borrow(awake_refs_);
  refs.assign(nodes.begin(), nodes.end());
  GiveBack(awake_nodes_, nodes);
  std::vector<Ref<Component>> comps = Borrow(awake_comps_);
  for (auto& ref : refs) {
    Node* n = ref.Get();
    if (!n || !n->activeInHierarchy()) continue;
    comps.clear();
    for (auto& c : n->components_) comps.emplace_back(c.get());
    for (auto& cref : comps) {
      Component* c = cref.Get();
      if (!c || !c->node_->activeInHierarchy()) continue;
      if (!c->awakened_) {
        c->awakened_ = true;
        Node::NoteSceneChange();
        c->node_->NoteChange();
        Guard(HookFailure{c, "Awake"}, [&] { c->Awake(); });
      }
      // Tested again because Awake may have disabled the component or its node. OnEnable follows
      // directly, so one component is enabled before the next one on the node awakes.
      if (cref.Get() && c->enabled_ && c->node_->activeInHierarchy()) Activate(c);
    }
  }
  GiveBack(awake_comps_, comps);
  GiveBack(awake_refs_, refs);
}

void World::Activate(Component* c) {
  if (c->on_enable_called_ || c->destroyed_) return;
  // The flag goes up before the call, so a nested Activate does nothing. Deactivate relies on it
  // to pair each OnDisable with an earlier OnEnable.
  c->on_enable_called_ = true;
  Guard(HookFailure{c, "OnEnable"}, [&] { c->OnEnable(); });
  // A component switched off and on again before its first Start is queued twice; Step skips the
  // second entry because started_ is set by then.
  if (!c->started_) to_start_.push_back(c);
}

void World::Deactivate(Component* c) {
  if (!c->on_enable_called_) return;
  c->on_enable_called_ = false;
  Guard(HookFailure{c, "OnDisable"}, [&] { c->OnDisable(); });
}

void World::Destroy(Node* node) {
  if (!node || node->destroyed_ || node->destroy_pending_) return;
  node->destroy_pending_ = true;
  pending_destroys_.emplace_back(node);
}

void World::Destroy(Component* component) {
  if (!component || component->destroyed_ || component->destroy_pending_) return;
  component->destroy_pending_ = true;
  pending_destroys_.emplace_back(component);
}

void World::DestroyComponentNow(Component* c, bool notify) {
  if (c->destroyed_) return;
  // OnDisable comes first, then the subscriptions are released, then OnDestroy runs, but only if
  // Awake did. The destroyed flag goes up after all three.
  if (notify) Deactivate(c);
  c->subscriptions_.Release();
  if (notify && c->awakened_) Guard(HookFailure{c, "OnDestroy"}, [&] { c->OnDestroy(); });
  c->destroyed_ = true;
  Node::NoteSceneChange();
  if (c->node_) c->node_->NoteChange();
  has_destroyed_ = true;
  destroyed_since_compaction_.push_back(c);
  // Done last, so that routines and invokes started by OnDisable or OnDestroy end too.
  StopRoutinesOf(c);
  CancelInvoke(c, nullptr);
}

void World::DestroyNodeNow(Node* node) {
  if (node->destroyed_) return;
  std::vector<Node*> nodes = Borrow(subtree_);
  CollectSubtree(node, nodes);
  // The whole subtree gets OnDisable before the first OnDestroy. DestroyComponentNow calls
  // Deactivate again, which returns at once when on_enable_called_ is already false.
  for (auto* n : nodes)
    for (auto& c : n->components_) Deactivate(c.get());
  std::vector<Component*> comps = Borrow(node_comps_);
  for (auto* n : nodes) {
    comps.clear();
    for (auto& c : n->components_) comps.push_back(c.get());
    for (auto* c : comps) DestroyComponentNow(c, true);
    n->destroyed_ = true;
  }
  GiveBack(node_comps_, comps);
  GiveBack(subtree_, nodes);
}

std::size_t World::NextTypeSlot() {
  static std::size_t next = 0;
  return next++;
}

void World::CompactComponents() {
  if (!has_destroyed_ || locked_ > 0) return;  // nothing to drop: a frame without destroys walks no list
  has_destroyed_ = false;
  auto dead = [](Component* c) { return c == nullptr || c->destroyed_; };
  // The list of every component is long and most of it lives: the destroyed ones are nulled in
  // their places, and the nulls are dropped once they are half of it.
  for (Component* c : destroyed_since_compaction_)
    if (c->world_index_ < components_.size() && components_[c->world_index_] == c) {
      components_[c->world_index_] = nullptr;
      ++null_components_;
    }
  destroyed_since_compaction_.clear();
  // With 1000 entries, 500 nulls are kept and the 501st starts the sweep. The survivors have moved
  // by then, and world_index_ must match the position for the lookup above to work.
  if (null_components_ * 2 > components_.size()) {
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->world_index_ = i;
    null_components_ = 0;
  }
  for (auto& t : by_type_) t.list.erase(std::remove_if(t.list.begin(), t.list.end(), dead), t.list.end());
  to_start_.erase(std::remove_if(to_start_.begin(), to_start_.end(), dead), to_start_.end());
  for (auto* list : {&updaters_, &fixed_updaters_, &late_updaters_})
    list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
}

void World::ProcessDestroys() {
  while (!pending_destroys_.empty()) {
    std::vector<Ref<Object>> batch = Borrow(destroy_batch_);
    batch.swap(pending_destroys_);  // the queue keeps the batch's old storage
    std::vector<std::shared_ptr<ObjectSlot>> nodes = Borrow(destroyed_nodes_), comps = Borrow(destroyed_comps_);
    for (auto& ref : batch) {
      Object* o = ref.Get();
      if (!o) continue;
      if (auto* n = dynamic_cast<Node*>(o)) {
        DestroyNodeNow(n);
        nodes.push_back(n->Slot());
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        DestroyComponentNow(c, true);
        comps.push_back(c->Slot());
      }
    }
    // Has to come before anything is freed below: compaction reads destroyed_ through the raw
    // pointers in the lists.
    CompactComponents();
    for (auto& slot : comps) {
      auto* c = static_cast<Component*>(slot->object);
      if (!c) continue;
      auto& list = c->node_->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
    }
    // Nodes go after single components, whose removal above still needs the node that holds them.
    // A slot with a null object has nothing left to detach.
    for (auto& slot : nodes) {
      auto* n = static_cast<Node*>(slot->object);
      if (n) n->DetachFromOwner();  // frees the subtree
    }
    GiveBack(destroyed_comps_, comps);
    GiveBack(destroyed_nodes_, nodes);
    GiveBack(destroy_batch_, batch);
  }
}

int World::AddFrameHook(FramePhase phase, std::function<void(float)> hook) {
  hooks_.push_back(std::make_unique<Hook>(Hook{next_hook_, phase, std::move(hook)}));
  return next_hook_++;
}

void World::RemoveFrameHook(int id) {
  for (auto& h : hooks_)
    if (h->id == id) h->removed = true;
  // Erasing during a run would shift the indices RunHooks is using and could free the function
  // being called, so the hook is then only marked and the outermost run erases it.
  if (running_hooks_ == 0) std::erase_if(hooks_, [](const auto& h) { return h->removed; });
}

// The hooks of `phase` present when the call starts, in order: one added meanwhile runs from the
// next call on, one removed meanwhile still runs in this one (and is erased after it).
void World::RunHooks(FramePhase phase, float dt) {
  struct Running {
    World& w;
    explicit Running(World& world) : w(world) { ++w.running_hooks_; }
    ~Running() {
      if (--w.running_hooks_ == 0) std::erase_if(w.hooks_, [](const auto& h) { return h->removed; });
    }
  } running(*this);
  for (std::size_t i = 0, n = hooks_.size(); i < n; ++i) {
    Hook& h = *hooks_[i];
    if (h.phase == phase) h.fn(dt);
  }
}

RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
  auto h = routine.Release();
  if (!h) return {};
  if (!owner || !owner->isActiveAndEnabled()) {
    // Like the platform: a routine cannot start on an inactive component.
    Log::Warning("Routine could not be started on " + (owner ? owner->TypeName() : std::string("null")) +
                 " because it is not active.");
    h.destroy();
    return {};
  }
  auto state = std::make_unique<RoutineState>();
  state->handle = h;
  state->owner = owner->Slot();
  state->running = pool::MakeShared<bool>(true);
  RoutineHandle handle(state->running);
  RoutineState* raw = state.get();
  routines_.push_back(std::move(state));
  Resume(*raw);  // runs to its first wait, like the platform
  return handle;
}

void World::StopRoutine(const RoutineHandle& handle) {
  // Only lowers the shared flag, so a routine can stop itself while it is executing. RunRoutines
  // destroys the coroutine later, when no routine is being resumed.
  if (handle.Token()) *handle.Token() = false;
}

void World::StopRoutinesOf(const Component* owner) {
  for (auto& r : routines_)
    if (r->owner && r->owner->object == owner) *r->running = false;
}

void World::Resume(RoutineState& r) {
  if (!*r.running || !r.handle || r.handle.done()) return;
  r.handle.promise().wait = {};
  r.handle.resume();
  if (auto err = r.handle.promise().error) {
    r.handle.promise().error = nullptr;
    *r.running = false;
    reporters::ToLog{"Routine failed: "}(err);
  }
  if (r.handle.done()) *r.running = false;
  // Stamped after the resume, so a wait is measured from the moment it began: one of 0.5 seconds
  // begun at time 2.0 ends in the first frame at or after 2.5.
  r.started_time = Time::time();
  r.started_unscaled = Time::unscaledTime();
  r.started_frame = Time::frameCount();
}

void World::RunRoutines(WaitKind phase) {
  // Routines started during this pass lie beyond n. StartRoutine has already run them to their
  // first wait, and they are looked at from the next pass on.
  std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
    RoutineState& r = *routines_[i];
    if (!*r.running) continue;
    auto* owner = static_cast<Component*>(r.owner->object);
    // A destroyed owner or an inactive node ends the routine for good. This test does not look at
    // enabled_, although StartRoutine requires an enabled component.
    if (!owner || owner->destroyed_ || !owner->node_->activeInHierarchy()) {
      *r.running = false;
      continue;
    }
    const WaitRequest& w = r.handle.promise().wait;
    bool ready = false;
    switch (w.kind) {
      case WaitKind::None:
      case WaitKind::NextFrame:
        // Without the frame test a routine started in Update would resume in that same frame,
        // since this pass comes after Update.
        ready = phase == WaitKind::NextFrame && Time::frameCount() > r.started_frame;
        break;
      case WaitKind::Seconds:
        ready = phase == WaitKind::NextFrame && Time::time() + kTimeEpsilon >= r.started_time + w.seconds &&
                Time::frameCount() > r.started_frame;
        break;
      case WaitKind::SecondsRealtime:
        ready = phase == WaitKind::NextFrame &&
                Time::unscaledTime() + kTimeEpsilon >= r.started_unscaled + w.seconds &&
                Time::frameCount() > r.started_frame;
        break;
      case WaitKind::Until:
        // There is no frame test here, so a condition that already holds can let the routine go on
        // in the frame it began to wait. A missing condition counts as met.
        ready = phase == WaitKind::NextFrame && (!w.until || w.until());
        break;
      case WaitKind::EndOfFrame:
        ready = phase == WaitKind::EndOfFrame;
        break;
      case WaitKind::FixedStep:
        ready = phase == WaitKind::FixedStep;
        break;
    }
    if (ready) Resume(*routines_[i]);
  }
  // Drop finished routines (never one that is executing: we are outside every resume here).
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](auto& r) {
                                   if (*r->running) return false;
                                   if (r->handle) r->handle.destroy();
                                   return true;
                                 }),
                  routines_.end());
}

InvokeHandle World::ScheduleInvoke(Component* owner, std::function<void()> method, double delay, double interval) {
  InvokeHandle handle{++next_invoke_id_};
  // The owner must not be null. A negative delay counts as 0, which makes the call due at once,
  // and an interval of 0 or less means a single call.
  invokes_.push_back({owner->Slot(), handle.id, std::move(method), Time::time() + std::max(0.0, delay), interval, false});
  return handle;
}

void World::CancelInvoke(const Component* owner, const InvokeHandle* handle) {
  // A null handle cancels everything the owner has scheduled. Entries are only marked, because a
  // method that cancels may be running inside RunInvokes' walk of this list.
  for (auto& i : invokes_)
    if (i.owner->object == owner && (!handle || i.id == handle->id)) i.cancelled = true;
}

bool World::IsInvoking(const InvokeHandle& handle) const {
  if (!handle) return false;
  for (auto& i : invokes_)
    if (!i.cancelled && i.id == handle.id) return true;
  return false;
}

void World::RunInvokes() {
  std::size_t n = invokes_.size();
  for (std::size_t i = 0; i < n && i < invokes_.size(); ++i) {
    if (invokes_[i].cancelled) continue;
    auto* owner = static_cast<Component*>(invokes_[i].owner->object);
    if (!owner || owner->destroyed_) {
      invokes_[i].cancelled = true;
      continue;
    }
    if (Time::time() + kTimeEpsilon < invokes_[i].due) continue;
    // The next due time builds on the last due time, not on the current time, so lateness does not
    // add up: due at 1.0 with interval 0.5 and run at 1.03, it is next due at 1.5. An entry runs
    // at most once per frame, so after a long frame the missed calls follow one per frame. This is
    // settled before the call because the method may grow invokes_.
    if (invokes_[i].interval > 0)
      invokes_[i].due += invokes_[i].interval;
    else
      invokes_[i].cancelled = true;
    std::function<void()> method = invokes_[i].method;  // a copy: the call may schedule more
    Guard(HookFailure{owner, "Invoke"}, method);
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](auto& i) { return i.cancelled; }),
                 invokes_.end());
}

void World::Step(float dt) {
  auto& t = Time::Mutable();
  t.frame += 1;
  t.unscaled_delta = dt;
  t.unscaled_time += dt;
  t.delta = dt * t.time_scale;
  t.time += t.delta;

  RunHooks(FramePhase::Input, dt);

  // Physics steps catch up with game time (none while the time scale is 0).
  fixed_accumulator_ += t.delta;
  int steps = 0;
  // With a step of 0.02, a frame that brings the accumulator to 0.05 takes two steps and carries
  // 0.01 into the next frame. The epsilon lets a sum just short of 0.02 count as a step.
  while (fixed_accumulator_ + kTimeEpsilon >= t.fixed_delta && steps < kMaxPhysicsStepsPerFrame) {
    fixed_accumulator_ -= t.fixed_delta;
    ++steps;
    t.fixed_time += t.fixed_delta;
    t.in_fixed = true;
    // Lives until the end of this step, so it covers the physics hooks and FixedStep routines too;
    // components they create join the lists before the next step.
    Traversal fixedWalk(*this);
    std::size_t n = fixed_updaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = fixed_updaters_[i];
      if (Runs(c)) Guard(HookFailure{c, "FixedUpdate"}, [&] { c->FixedUpdate(); });
    }
    RunHooks(FramePhase::PhysicsStep, t.fixed_delta);
    t.in_fixed = false;
    RunRoutines(WaitKind::FixedStep);
  }
  // A frame of 0.35 seconds from an empty accumulator takes 8 steps, using 0.16, and leaves 0.19.
  // The remainder cuts that to 0.01: nine whole steps are dropped and fixed_time does not count
  // them.
  if (steps == kMaxPhysicsStepsPerFrame) fixed_accumulator_ = std::fmod(fixed_accumulator_, static_cast<double>(t.fixed_delta));

  // First-frame calls.
  std::vector<Component*> starting = Borrow(starting_);
  starting.swap(to_start_);  // components enabled by a Start start next frame
  std::vector<Ref<Component>> start_refs = Borrow(start_refs_);
  start_refs.assign(starting.begin(), starting.end());
  for (auto& ref : start_refs) {
    Component* c = ref.Get();
    // A component that is inactive now leaves the queue without its Start; Activate queues it
    // again when it is next enabled, because started_ is still false.
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    Guard(HookFailure{c, "Start"}, [&] { c->Start(); });
  }
  GiveBack(start_refs_, start_refs);
  GiveBack(starting_, starting);

  {
    Traversal updateWalk(*this);
    for (std::size_t i = 0, n = updaters_.size(); i < n; ++i) {
      Component* c = updaters_[i];
      if (Runs(c)) Guard(HookFailure{c, "Update"}, [&] { c->Update(); });
    }
  }

  RunInvokes();
  RunRoutines(WaitKind::NextFrame);

  RunHooks(FramePhase::Tweens, dt);

  {
    // A component created during Update has joined late_updaters_ by now, but Runs refuses it
    // until its Start has run, which is in the next frame at the earliest.
    Traversal lateWalk(*this);
    for (std::size_t i = 0, n = late_updaters_.size(); i < n; ++i) {
      Component* c = late_updaters_[i];
      if (Runs(c)) Guard(HookFailure{c, "LateUpdate"}, [&] { c->LateUpdate(); });
    }
  }

  RunRoutines(WaitKind::EndOfFrame);
  ProcessDestroys();
  if (pending_scene_ >= 0) {
    int index = pending_scene_;
    // Cleared before the load, so that a LoadScene called from an Awake in the new scene is kept
    // for the next frame instead of being wiped.
    pending_scene_ = -1;
    LoadSceneNow(index);
    ProcessDestroys();
  }
  CompactComponents();

  RunHooks(FramePhase::Render, dt);
}

void World::NotifyApplicationPause(bool paused) {
  // A callback may register components and so move the storage of components_, hence the copy. The
  // Refs let the loop pass over entries that are null or gone by their turn.
  auto comps = components_;
  std::vector<Ref<Component>> refs(comps.begin(), comps.end());
  for (auto& r : refs)
    if (auto* c = r.Get()) Guard(HookFailure{c, "OnApplicationPause"}, [&] { c->OnApplicationPause(paused); });
}

void World::NotifyApplicationFocus(bool focused) {
  auto comps = components_;
  std::vector<Ref<Component>> refs(comps.begin(), comps.end());
  for (auto& r : refs)
    if (auto* c = r.Get()) Guard(HookFailure{c, "OnApplicationFocus"}, [&] { c->OnApplicationFocus(focused); });
}

void World::NotifyApplicationQuit() {
  detail::SetQuitting();
  auto comps = components_;
  std::vector<Ref<Component>> refs(comps.begin(), comps.end());
  for (auto& r : refs)
    if (auto* c = r.Get()) Guard(HookFailure{c, "OnApplicationQuit"}, [&] { c->OnApplicationQuit(); });
}

}  // namespace engine
