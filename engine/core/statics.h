// Process-wide state with a reset point, so that each test (and each run) starts clean.
// Owner: Statics owns nothing itself; each registered reset function clears its own state.
#pragma once
#include <functional>
#include <memory>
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
// process" in a real run; one test in the suites).
template <class T>
T& ProcessSingleton() {
  static std::unique_ptr<T> instance;
  if (!instance) {
    instance = std::make_unique<T>();
    Statics::OnReset([] { instance.reset(); });
  }
  return *instance;
}

}  // namespace engine
