/*
 * Provides readable type names for components and passes their routines, delayed calls and
 * activation changes to the current World. Callbacks are stored here under a name, and World
 * receives that name with the timing.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/node.h"
#include "engine/core/world.h"

namespace engine {

std::string QualifiedTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, so it must be released with free, not delete.
  // On failure the raw type name is returned.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                               std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string SimpleTypeName(const std::type_info& type) {
  std::string q = QualifiedTypeName(type);
  // Strip template arguments' namespaces are kept; only the outer qualification is removed.
  auto lt = q.find('<');
  // Looking for the last :: only before the first < leaves template arguments whole:
  // a::List<b::Item> becomes List<b::Item>.
  auto head = q.substr(0, lt);
  auto pos = head.rfind("::");
  return pos == std::string::npos ? q : q.substr(pos + 2);
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  auto* world = World::CurrentOrNull();
  // The flag has changed by now in any case. World is told only for an awakened component on an
  // active node, so disabling one before Awake just records the choice.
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
  // Registering a name again replaces its callback, so a name has one entry at most.
  for (auto& [n, m] : invokables_)
    if (n == name) {
      m = std::move(method);
      return;
    }
  invokables_.emplace_back(name, std::move(method));
}

// The -1 stands where InvokeRepeating passes its interval.
void Component::Invoke(const std::string& name, float delay) { World::Current().ScheduleInvoke(this, name, delay, -1); }

void Component::InvokeRepeating(const std::string& name, float delay, float interval) {
  World::Current().ScheduleInvoke(this, name, delay, interval);
}

void Component::CancelInvoke(const std::string& name) { World::Current().CancelInvoke(this, &name); }
void Component::CancelInvoke() { World::Current().CancelInvoke(this, nullptr); }
bool Component::IsInvoking(const std::string& name) const { return World::Current().IsInvoking(this, name); }

}  // namespace engine
