// Game time. Game time advances by the frame's delta times the time scale; unscaled time by the
// real (or fixed headless) frame delta. Seconds throughout. Owner: process-wide, advanced by World.
#pragma once
#include <cstdint>

namespace engine {

class Time {
 public:
  static double time();               // game time since start
  static float deltaTime();           // game time of this frame (0 while paused)
  static double unscaledTime();
  static float unscaledDeltaTime();
  static float timeScale();
  static void setTimeScale(float scale);  // negative or NaN values are refused (stay unchanged)
  static int64_t frameCount();
  static float fixedDeltaTime();      // 0.02
  static double fixedTime();          // game time of the last physics step
  static bool inFixedStep();

  // Driven by the World only.
  struct State {
    double time = 0, unscaled_time = 0, fixed_time = 0;
    float delta = 0, unscaled_delta = 0, time_scale = 1, fixed_delta = 0.02f;
    int64_t frame = 0;
    bool in_fixed = false;
  };
  static State& Mutable();
  static void Reset();
};

}  // namespace engine
