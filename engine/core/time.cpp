/*
 * Holds the single clock record that the getters read and the World advances through Mutable.
 */
#include "engine/core/time.h"

#include <cmath>

namespace engine {
namespace {
Time::State& S() {
  static Time::State s;
  return s;
}
}  // namespace

double Time::time() { return S().time; }
// Inside a physics step this returns the fixed step instead of the frame delta, so the same
// movement code works in Update and FixedUpdate.
float Time::deltaTime() { return S().in_fixed ? S().fixed_delta : S().delta; }
double Time::unscaledTime() { return S().unscaled_time; }
float Time::unscaledDeltaTime() { return S().unscaled_delta; }
float Time::timeScale() { return S().time_scale; }
void Time::setTimeScale(float scale) {
  if (std::isnan(scale) || scale < 0) return;
  S().time_scale = scale;
}
int64_t Time::frameCount() { return S().frame; }
float Time::fixedDeltaTime() { return S().fixed_delta; }
double Time::fixedTime() { return S().fixed_time; }
bool Time::inFixedStep() { return S().in_fixed; }
Time::State& Time::Mutable() { return S(); }
void Time::Reset() { S() = State{}; }

}  // namespace engine
