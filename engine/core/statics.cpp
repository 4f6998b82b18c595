#include "engine/core/statics.h"

namespace engine {
namespace {
std::vector<std::function<void()>>& Resets() {
  // Room for the resets a game registers, made once: registering is often a first use in a frame.
  static std::vector<std::function<void()>>& resets = [] () -> std::vector<std::function<void()>>& {
    static std::vector<std::function<void()>> made;
    made.reserve(256);
    return made;
  }();
  return resets;
}
}  // namespace

void Statics::OnReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void Statics::ResetAll() {
  // A reset may register further resets (an object created while another is destroyed).
  while (!Resets().empty()) {
    auto reset = std::move(Resets().back());
    Resets().pop_back();
    reset();
  }
}
}  // namespace engine
