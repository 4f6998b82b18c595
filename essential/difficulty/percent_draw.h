// The weighted draw in percent that the random helpers and the difficulty rules share: an integer
// r uniform in [0, 100) picks the first entry whose running sum of percents exceeds r.
// Static helpers, no state; draws use the engine's generator.
#pragma once
#include <span>

namespace morvik::essential {

class PercentDraw {
 public:
  // The entry that the draw `r` picks, or -1 when the percents add up to r or less.
  static int IndexFor(std::span<const int> percents, int r);
  // Draws r and picks an entry (-1 as above).
  static int Draw(std::span<const int> percents);
};

}  // namespace morvik::essential
