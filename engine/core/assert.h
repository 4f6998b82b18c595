// Development assertions: a failed check writes an error to the engine log and lets the caller
// carry on (code after an assertion must still cope with the bad value). Owner: no state.
#pragma once
#include <string_view>

namespace engine {

class Assert {
 public:
  // Each returns the condition, so callers may bail out: if (!Assert::IsTrue(x > 0)) return;
  // Messages are views: a literal makes no string unless the check fails.
  static bool IsTrue(bool condition, std::string_view message = {});
  static bool IsFalse(bool condition, std::string_view message = {});
  template <class T>
  static bool IsNotNull(const T* value, std::string_view message = {}) {
    if (!value) Fail("Value was Null. Expected: Value was not Null.", message);
    return value != nullptr;
  }

 private:
  static void Fail(std::string_view what, std::string_view message);
};

}  // namespace engine
