/*
 * Words a failed check as one line of text and logs it as an error, then returns to the caller.
 */
#include "engine/core/assert.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

bool Assert::IsTrue(bool condition, std::string_view message) {
  if (!condition) Fail("Value was False. Expected: True.", message);
  return condition;
}

bool Assert::IsFalse(bool condition, std::string_view message) {
  if (condition) Fail("Value was True. Expected: False.", message);
  // True means the check passed, so a false condition gives true.
  return !condition;
}

void Assert::Fail(std::string_view what, std::string_view message) {
  std::string text = "Assertion failure. ";
  text += what;
  // A message "no node" is appended after one space; an empty one leaves no trailing space.
  if (!message.empty()) {
    text += ' ';
    text += message;
  }
  Log::Error(text);
}

}  // namespace engine
