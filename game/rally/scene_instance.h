// The static `Instance` of a level-scene component: registered when the component is created,
// read as none once it is destroyed. Also a helper that turns a missing object into the engine's
// missing-reference error, the failure the handlers report.
// Owner: the slot is process-wide (cleared with the other process-wide state); it holds a handle
// only, never the component.
#pragma once
#include <string>

#include "engine/core/failure.h"
#include "engine/core/object.h"
#include "engine/core/statics.h"

namespace morvik::game {

template <class T>
class SceneInstance {
 public:
  static T* Get() { return Slot().Get(); }
  static void Set(T* instance) { Slot() = engine::Ref<T>(instance); }

 private:
  static engine::Ref<T>& Slot() { return engine::ProcessSingleton<engine::Ref<T>>(); }
};

// `*object`, or the missing-reference error (typed, or in the caller's words).
using engine::Need;

}  // namespace morvik::game
