// The game's one seeded random generator (--seed). Float ranges include both ends; integer ranges
// exclude the upper end. Owner: process-wide state, reseeded by the player at start.
#pragma once
#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  static uint64_t CurrentSeed();
  static float Range(float min, float max);  // uniform in [min, max]
  static int Range(int min, int max);        // uniform in [min, max); min when max <= min
  static float Value();                      // uniform in [0, 1]
  static uint32_t NextUInt();
};

}  // namespace engine
