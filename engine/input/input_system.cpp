/*
 * Applies queued device events to one shared InputState and lets enabled actions react. Update
 * takes the queue, and for each event Apply changes the state before Dispatch has the watched
 * actions evaluate themselves. ReadControl and the polling methods read that same state, so during
 * a dispatch they show the device as it was after the current event, not after the whole queue.
 * The composite registry is separate and is untouched when the state is reset.
 */
#include "engine/input/input_system.h"

#include <array>
#include <map>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/pool.h"
#include "engine/core/statics.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input_action.h"

namespace engine::input {
namespace {

struct KeyEvent {
  Key key;
  bool down;
};

constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);

struct InputState {
  // One list for both kinds, so pointer and key events are applied in the order they arrived.
  std::vector<std::variant<PointerEvent, KeyEvent>> queue;
  std::vector<std::variant<PointerEvent, KeyEvent>> spare;  // the last update's storage, for the next
  bool mouse_down = false, touch_down = false;
  Vector2 mouse_position{0, 0}, touch_position{0, 0}, pointer_position{0, 0};
  std::array<bool, kKeys> key{}, key_down{}, key_up{};
  // Weak, so being watched does not keep an action alive.
  std::vector<std::weak_ptr<InputAction>> watched;  // enabled actions, in the order enabled
};

// Created on first use (the first frame's input update) and cleared with the other process-wide
// state, in storage of its own rather than the heap. Not ProcessSingleton: an action that
// outlives a reset must be able to ask whether the state still exists.
struct StateStorage {
  alignas(InputState) unsigned char bytes[sizeof(InputState)];
  InputState* live = nullptr;
  void Reset() {
    // `live` becomes null before the destructor runs, so a second Reset does nothing.
    if (live) std::exchange(live, nullptr)->~InputState();
  }
  ~StateStorage() { Reset(); }
};
StateStorage& StateSlot() {
  static StateStorage state;
  return state;
}

// The reset is registered together with creation, so this happens once per lifetime of the state
// and not on every call.
InputState& State() {
  auto& slot = StateSlot();
  if (!slot.live) {
    slot.live = ::new (static_cast<void*>(slot.bytes)) InputState();
    Statics::OnReset([] { StateSlot().Reset(); });
  }
  return *slot.live;
}

// Built by the first call, so registrations made during static initialisation in other files find
// it ready.
std::map<std::string, CompositeFactory>& Composites() {
  static std::map<std::string, CompositeFactory> registry;
  return registry;
}

const ModuleHookRegistration kPointerInputHook(ModuleHook::PointerInput, [](float) { InputSystem::Update(); });

bool PrimaryDown(const InputState& s) { return s.mouse_down || s.touch_down; }

// The trace follows the mouse and touch combined: if a touch goes down while the mouse is held, no
// second "down" is emitted, and "up" waits until both are released.
void Apply(InputState& s, const PointerEvent& e) {
  bool was = PrimaryDown(s);
  bool& down = e.device == PointerDevice::Mouse ? s.mouse_down : s.touch_down;
  Vector2& position = e.device == PointerDevice::Mouse ? s.mouse_position : s.touch_position;
  position = e.position;
  s.pointer_position = e.position;
  if (e.type == PointerEvent::Down) down = true;
  if (e.type == PointerEvent::Up) down = false;
  bool now = PrimaryDown(s);
  if (!was && now && Trace::Enabled()) Trace::Emit("tap", {{"phase", "down"}});
  if (was && !now && Trace::Enabled()) Trace::Emit("tap", {{"phase", "up"}});
}

void Apply(InputState& s, const KeyEvent& e) {
  auto i = static_cast<std::size_t>(e.key);
  // A repeated "down" for a held key changes nothing, so key_down marks real transitions only. A
  // press and release in one update leave key false with both key_down and key_up true.
  if (i >= kKeys || s.key[i] == e.down) return;
  s.key[i] = e.down;
  (e.down ? s.key_down : s.key_up)[i] = true;
}

// Tells every enabled action about the change just applied, in the order they were enabled.
void Dispatch(InputState& s) {
  // Handlers may enable or disable actions; the copy draws from the pool, as this runs per event.
  std::vector<std::weak_ptr<InputAction>, pool::Allocator<std::weak_ptr<InputAction>>> snapshot(s.watched.begin(),
                                                                                                s.watched.end());
  // The lock keeps the action alive while it evaluates. `enabled` is asked again at each turn
  // because an earlier handler may have disabled it; actions added meanwhile first hear of the
  // next event.
  for (auto& weak : snapshot)
    if (auto action = weak.lock(); action && action->enabled()) action->Evaluate();
}

// Runs after the whole queue, so an action disabled and watched again during the update keeps its
// old place.
void Prune(InputState& s) {
  std::erase_if(s.watched, [](const std::weak_ptr<InputAction>& w) {
    auto a = w.lock();
    return !a || !a->enabled();
  });
}

}  // namespace

// Presses are reported in x as 1 or 0, so buttons and positions share one return type.
Vector2 ReadControl(ControlId id) {
  auto& s = State();
  switch (id) {
    case ControlId::MousePress: return {s.mouse_down ? 1.f : 0.f, 0.f};
    case ControlId::MousePosition: return s.mouse_position;
    case ControlId::TouchPress: return {s.touch_down ? 1.f : 0.f, 0.f};
    case ControlId::TouchPosition: return s.touch_position;
    case ControlId::KeyBack: return {s.key[static_cast<std::size_t>(Key::Back)] ? 1.f : 0.f, 0.f};
  }
  return {0, 0};
}

void InputSystem::QueuePointer(const PointerEvent& event) {
  auto& s = State();
  s.queue.emplace_back(event);
}

void InputSystem::QueueKey(Key key, bool down) {
  auto& s = State();
  s.queue.emplace_back(KeyEvent{key, down});
}

void InputSystem::Update() {
  auto& s = State();
  // Cleared even when nothing is queued, so a transition is visible from one update to the next
  // and no longer.
  s.key_down.fill(false);
  s.key_up.fill(false);
  // Events queued while these are applied wait for the next update; both lists keep their storage.
  auto queue = std::move(s.spare);
  // `queue` now holds the events and s.queue the empty spare, so a handler that queues more cannot
  // disturb the loop.
  queue.swap(s.queue);
  for (const auto& item : queue) {
    std::visit([&s](const auto& e) { Apply(s, e); }, item);
    Dispatch(s);
  }
  Prune(s);
  queue.clear();
  s.spare = std::move(queue);
}

bool InputSystem::GetKey(Key key) {
  auto i = static_cast<std::size_t>(key);
  return i < kKeys && State().key[i];
}
bool InputSystem::GetKeyDown(Key key) {
  auto i = static_cast<std::size_t>(key);
  return i < kKeys && State().key_down[i];
}
bool InputSystem::GetKeyUp(Key key) {
  auto i = static_cast<std::size_t>(key);
  return i < kKeys && State().key_up[i];
}
Vector2 InputSystem::PointerPosition() { return State().pointer_position; }
bool InputSystem::PointerPressed() { return PrimaryDown(State()); }

void InputSystem::RegisterComposite(const std::string& name, CompositeFactory factory) {
  Composites()[name] = std::move(factory);
}

bool InputSystem::IsCompositeRegistered(const std::string& name) { return Composites().count(name) > 0; }

std::unique_ptr<InputComposite> InputSystem::CreateComposite(const std::string& name) {
  auto it = Composites().find(name);
  // An empty factory counts as unregistered, since calling an empty std::function throws.
  if (it == Composites().end() || !it->second) return nullptr;
  return it->second();
}

std::string InputSystem::CompositeNameOf(const std::type_info& type) {
  std::string n = SimpleTypeName(type);
  const std::string suffix = "Composite";
  // "AxisComposite" becomes "Axis", while a type called just "Composite" keeps its name, as the
  // size must exceed the suffix.
  if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
    n.erase(n.size() - suffix.size());
  return n;
}

void InputSystem::Watch(const std::shared_ptr<InputAction>& action) {
  auto& s = State();
  // Prevents an action from being told twice about one event.
  for (auto& w : s.watched)
    if (w.lock() == action) return;
  s.watched.push_back(action);
}

}  // namespace engine::input
