// Process-wide state with a reset point, so that each test (and each run) starts clean.
// Owner: Statics owns nothing itself; each registered reset function clears its own state.
#pragma once
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

class Statics {
 public:
  // Registers a reset; resets run in reverse order of registration and are forgotten after.
  static void OnReset(std::function<void()> reset);
  // Clears every registered process-wide object (called when a World is torn down).
  static void ResetAll();
};

// A process-wide object created on first access and kept until ResetAll ("for the life of the
// process" in a real run; one test in the suites). It is built in storage of its own that lives
// as long as the process, so the first access, often in a frame, takes nothing from the heap; an
// object still alive at exit is destroyed then, as a static would be.
template <class T>
T& ProcessSingleton() {
  struct Slot {
    alignas(T) unsigned char bytes[sizeof(T)];
    T* live = nullptr;
    ~Slot() {
      if (live) std::exchange(live, nullptr)->~T();
    }
  };
  static Slot slot;
  if (!slot.live) {
    slot.live = ::new (static_cast<void*>(slot.bytes)) T();
    Statics::OnReset([] {
      if (slot.live) std::exchange(slot.live, nullptr)->~T();
    });
  }
  return *slot.live;
}

}  // namespace engine
