/*
 * Stores a component's enabled flag and hands the rest of the work to the current World:
 * activation changes, routines and delayed calls. Starting or scheduling passes the component
 * along as owner, which lets the World later stop everything belonging to it.
 */
#include "engine/core/component.h"


#include <cstdlib>
#include <memory>

#include "engine/core/failure.h"
#include "engine/core/node.h"
#include "engine/core/world.h"

namespace engine {

void HookFailure::operator()(const std::exception_ptr& error) const {
  LogFailure(component->TypeName() + "." + hook + ": ", error);
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Node::NoteSceneChange();
  if (node_) node_->NoteChange();
  auto* world = World::CurrentOrNull();
  // The flag is already stored, so a component that is not yet awake or sits under an inactive
  // node just keeps the new value, and no activation change is made here.
  if (!world || !node_ || destroyed_ || !awakened_ || !node_->activeInHierarchy()) return;
  if (enabled)
    world->Activate(this);
  else
    world->Deactivate(this);
}

// World::Runs repeats this test, inlined, for the frame loops: keep the two alike.
// World::Runs (world.cpp) spells this test out for the frame loops, to inline it: change both.
bool Component::isActiveAndEnabled() const {
  return enabled_ && awakened_ && !destroyed_ && node_ && node_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) { return World::Current().StartRoutine(this, std::move(routine)); }

void Component::StopRoutine(RoutineHandle& handle) {
  World::Current().StopRoutine(handle);
  handle = RoutineHandle{};
}

void Component::StopAllRoutines() { World::Current().StopRoutinesOf(this); }

InvokeHandle Component::Invoke(float delay, std::function<void()> method) {
  // The interval of -1 means no repeat, since only intervals above 0 repeat.
  return World::Current().ScheduleInvoke(this, std::move(method), delay, -1);
}

InvokeHandle Component::InvokeRepeating(float delay, float interval, std::function<void()> method) {
  return World::Current().ScheduleInvoke(this, std::move(method), delay, interval);
}

void Component::CancelInvoke(InvokeHandle& handle) {
  // An empty handle cancels nothing; cancelling everything takes the null pointer that the
  // overload without arguments passes.
  if (handle) World::Current().CancelInvoke(this, &handle);
  handle = {};
}
void Component::CancelInvoke() { World::Current().CancelInvoke(this, nullptr); }
bool Component::IsInvoking(const InvokeHandle& handle) const { return World::Current().IsInvoking(handle); }

}  // namespace engine
