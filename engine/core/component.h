// Components: behaviour attached to a node, called by the engine at fixed moments.
// Owner: a component is owned by its node and destroyed with it. Lifecycle, in order: Awake
// (created: once, as soon as its node is active in the hierarchy), OnEnable, Start (before its
// first Update), Update, LateUpdate, FixedUpdate (each physics step), OnTriggerEnter /
// OnCollisionEnter, OnDisable, OnDestroy. Destroy takes effect at the end of the frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/type_name.h"
#include "engine/event/signal.h"

namespace engine {

class Node;
class Collider;
struct Collision;


class Component;

// A delayed call scheduled by Component::Invoke; empty when default-constructed.
struct InvokeHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// The per-frame calls a component class takes part in. A class that overrides Update, LateUpdate
// or FixedUpdate opts in by declaring them:
//   static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
// Node::AddComponent checks at compile time that the declaration matches the overrides it can
// see, and the World walks each call's list only (most components have no per-frame work).
enum class FrameCalls : unsigned { None = 0, Update = 1, LateUpdate = 2, FixedUpdate = 4 };
constexpr FrameCalls operator|(FrameCalls a, FrameCalls b) {
  return static_cast<FrameCalls>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool Has(FrameCalls set, FrameCalls call) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(call)) != 0;
}

// The reporter of a component's engine calls: a failure is logged as "Type.Hook: message" and the
// engine goes on with the next call.
struct HookFailure {
  const Component* component;
  const char* hook;
  void operator()(const std::exception_ptr& error) const;
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  Node& node() const { return *node_; }
  Node* nodePtr() const { return node_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool awakened() const { return awakened_; }
  bool started() const { return started_; }
  std::string TypeName() const { return SimpleTypeName(typeid(*this)); }
  std::string QualifiedName() const { return QualifiedTypeName(typeid(*this)); }

  // The per-frame calls this component opted in to (see FrameCalls).
  FrameCalls frameCalls() const { return frame_calls_; }
  // Its class's number for ComponentCast's tables (0: not added through AddComponent).
  std::size_t typeSlot() const { return type_slot_; }

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // Routines run in the frame's routine phase, owned by this component.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // Delayed calls, in game time: `method` runs after `delay` seconds (then every `interval`
  // seconds when interval > 0) in the frame's invoke phase, as long as this component lives.
  // The handle cancels it; a fresh handle is no call.
  InvokeHandle Invoke(float delay, std::function<void()> method);
  InvokeHandle InvokeRepeating(float delay, float interval, std::function<void()> method);
  void CancelInvoke(InvokeHandle& handle);
  void CancelInvoke();  // every delayed call of this component
  bool IsInvoking(const InvokeHandle& handle) const;

  template <class T>
  T* GetComponent() const;

 protected:
  // Subscribes a handler of this component to `sink`. The engine releases every such subscription
  // just before OnDestroy, so a component never unsubscribes by hand.
  template <class T, class R, class... A>
  void Listen(Sink<A...>& sink, R (T::*member)(A...)) {
    subscriptions_.Add(sink.Connect(static_cast<T*>(this), member));
  }
  template <class... A, class F>
  void Listen(Sink<A...>& sink, F&& f) {
    subscriptions_.Add(sink.Connect(this, std::forward<F>(f)));
  }
  // Room for `more` subscriptions beyond those held now, for a component that makes many in turn.
  void ReserveListens(std::size_t more) { subscriptions_.Reserve(subscriptions_.size() + more); }

 private:
  friend class Node;
  friend class World;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool on_enable_called_ = false;  // pairs OnEnable with OnDisable
  Connections subscriptions_;  // released by the World before OnDestroy
  FrameCalls frame_calls_ = FrameCalls::None;
  std::size_t type_slot_ = 0;
  std::size_t world_index_ = 0;  // its place in the World's list of every component
};

namespace detail {
// The calls a class declares, and those it visibly overrides (an override that is not accessible
// from here cannot be seen and is taken on trust).
template <class T>
constexpr FrameCalls DeclaredFrameCalls() {
  if constexpr (requires { T::kFrameCalls; })
    return T::kFrameCalls;
  else
    return FrameCalls::None;
}
template <class T>
constexpr FrameCalls VisibleFrameCalls() {
  FrameCalls out = FrameCalls::None;
  if constexpr (requires { &T::Update; })
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) out = out | FrameCalls::Update;
  if constexpr (requires { &T::LateUpdate; })
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) out = out | FrameCalls::LateUpdate;
  if constexpr (requires { &T::FixedUpdate; })
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
      out = out | FrameCalls::FixedUpdate;
  return out;
}
}  // namespace detail

}  // namespace engine
