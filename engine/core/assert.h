// Development assertions: a failed check writes an error to the engine log and lets the caller
// carry on (code after an assertion must still cope with the bad value). Owner: no state.
#pragma once
#include <string>

namespace engine {

class Assert {
 public:
  // Each returns the condition, so callers may bail out: if (!Assert::IsTrue(x > 0)) return;
  static bool IsTrue(bool condition, const std::string& message = {});
  static bool IsFalse(bool condition, const std::string& message = {});
  template <class T>
  static bool IsNotNull(const T* value, const std::string& message = {}) {
    if (!value) Fail("Value was Null. Expected: Value was not Null.", message);
    return value != nullptr;
  }

 private:
  static void Fail(const std::string& what, const std::string& message);
};

}  // namespace engine
