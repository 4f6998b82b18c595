// Hands the plug-ins' answers to the game's main thread: a posted call runs at the start of a
// later frame (the input phase), never inside the call that posted it.
// Owner: process-wide queue, cleared with the process-wide state; it owns the posted calls.
#pragma once
#include <cstddef>
#include <functional>

#include "engine/core/callable.h"

namespace engine::sdk {

class PluginThread {
 public:
  // Runs `fn` at the start of the first later frame at which `delay` seconds of unscaled time
  // have passed since now (0: the next frame). Calls due in the same frame run in due order,
  // then in posting order. A call that throws is logged as an error; the others still run.
  // A call of up to 48 bytes is kept without the heap.
  static void Post(double delay, Callable<void()> fn);
  static std::size_t Pending();
};

}  // namespace engine::sdk
