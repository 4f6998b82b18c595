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
  auto* world = World::CurrentOrNull();
  if (!world || !node_ || destroyed_ || !awakened_ || !node_->activeInHierarchy()) return;
  if (enabled)
    world->Activate(this);
  else
    world->Deactivate(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && awakened_ && !destroyed_ && node_ && node_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) { return World::Current().StartRoutine(this, std::move(routine)); }

void Component::StopRoutine(RoutineHandle& handle) {
  World::Current().StopRoutine(handle);
  handle = RoutineHandle{};
}

void Component::StopAllRoutines() { World::Current().StopRoutinesOf(this); }

void Component::RegisterInvoke(const std::string& name, std::function<void()> method) {
  for (auto& [n, m] : invokables_)
    if (n == name) {
      m = std::move(method);
      return;
    }
  invokables_.emplace_back(name, std::move(method));
}

void Component::Invoke(const std::string& name, float delay) { World::Current().ScheduleInvoke(this, name, delay, -1); }

void Component::InvokeRepeating(const std::string& name, float delay, float interval) {
  World::Current().ScheduleInvoke(this, name, delay, interval);
}

void Component::CancelInvoke(const std::string& name) { World::Current().CancelInvoke(this, &name); }
void Component::CancelInvoke() { World::Current().CancelInvoke(this, nullptr); }
bool Component::IsInvoking(const std::string& name) const { return World::Current().IsInvoking(this, name); }

}  // namespace engine
