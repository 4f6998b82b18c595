/*
 * Seeds and steps one shared generator whose four words feed every draw; the float and integer
 * ranges are derived from NextUInt. The same seed with the same order of calls gives the same
 * sequence, so an added or skipped draw shifts the results after it.
 */
#include "engine/core/random.h"

namespace engine {
namespace {
// xoshiro128** with a splitmix64 seeding: small, fast and the same on every platform.
struct State {
  uint64_t seed = 1;
  uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};
};
State& S() {
  static State st;
  return st;
}
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  auto& st = S();
  st.seed = seed;
  uint64_t x = seed;
  uint64_t a = SplitMix(x), b = SplitMix(x);
  st.s[0] = static_cast<uint32_t>(a);
  st.s[1] = static_cast<uint32_t>(a >> 32);
  st.s[2] = static_cast<uint32_t>(b);
  st.s[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would produce nothing but zeros from then on.
  if ((st.s[0] | st.s[1] | st.s[2] | st.s[3]) == 0) st.s[0] = 1;
}

uint64_t Random::CurrentSeed() { return S().seed; }

uint32_t Random::NextUInt() {
  auto& s = S().s;
  uint32_t result = Rotl(s[1] * 5, 7) * 9;
  // Taken now because s[1] is overwritten before t is used.
  uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
  return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
  float v = min + (max - min) * Value();
  // Rounding could push v just past an end, so it is clamped.
  if (min <= max) return v < min ? min : (v > max ? max : v);
  return v;
}

int Random::Range(int min, int max) {
  // An empty range returns without drawing, so the sequence does not advance.
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Lemire's multiply-shift with rejection keeps the draw unbiased.
  uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    // For a span of 6 the threshold is 2^32 mod 6 = 4, so low words 0 to 3 are redrawn. It is
    // always below span, which lets the outer test skip the modulo.
    uint32_t threshold = static_cast<uint32_t>((0x100000000ull - span) % span);
    while (low < threshold) {
      m = static_cast<uint64_t>(NextUInt()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(min + static_cast<int64_t>(m >> 32));
}

}  // namespace engine
