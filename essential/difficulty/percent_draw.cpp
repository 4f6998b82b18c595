/*
 * Picks an index by walking the running sum of the percents until it passes the draw.
 */
#include "essential/difficulty/percent_draw.h"

#include "engine/core/random.h"

namespace morvik::essential {

// With {20, 30}, r = 19 picks 0, r = 20 picks 1 and r = 50 gives -1.
int PercentDraw::IndexFor(std::span<const int> percents, int r) {
  long long sum = 0;
  for (std::size_t i = 0; i < percents.size(); ++i) {
    sum += percents[i];
    if (r < sum) return static_cast<int>(i);
  }
  return -1;
}

int PercentDraw::Draw(std::span<const int> percents) { return IndexFor(percents, engine::Random::Range(0, 100)); }

}  // namespace morvik::essential
