/*
 * Checks a condition and, on failure, logs what was expected plus the caller's message if there is
 * one; the result tells whether the check held.
 */
#include "engine/core/assert.h"

#include "engine/core/log.h"

namespace engine {

bool Assert::IsTrue(bool condition, const std::string& message) {
  if (!condition) Fail("Value was False. Expected: True.", message);
  return condition;
}

bool Assert::IsFalse(bool condition, const std::string& message) {
  if (condition) Fail("Value was True. Expected: False.", message);
  return !condition;
}

void Assert::Fail(const std::string& what, const std::string& message) {
  Log::Error("Assertion failure. " + what + (message.empty() ? "" : " " + message));
}

}  // namespace engine
