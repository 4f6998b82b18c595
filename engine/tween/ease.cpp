/*
 * Turns normalised time into eased progress with closed formulas, and converts curves to names and
 * back. Evaluate picks the formula by enum value, while helpers supply the powers, the bounce and
 * the elastic wave, and several curves are an out curve mirrored. Time is not clamped in general,
 * so the caller keeps it within 0 to 1.
 */
#include "engine/tween/ease.h"

#include <array>
#include <cmath>

#include "engine/math/math.h"

namespace engine::tween {
namespace {
using engine::math::kPi;
constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = kPi * 2;

float OutBounce(float t) {
  // Four parabolic hops of shrinking height, the last one landing on 1.
  constexpr float k = 7.5625f, d = 2.75f;
  // k is d squared, so the first hop reaches 7.5625 / 7.5625 = 1 at t = 1 / d. The second is
  // centred on 1.5 / d and meets it there with 0.25 + 0.75 = 1.
  if (t < 1 / d) return k * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}

float OutElastic(float t, float amplitude, float period) {
  if (t <= 0) return 0;
  // The wave has only decayed to 2^-10 of its size here, so the end is returned exactly.
  if (t >= 1) return 1;
  float a = amplitude < 1 ? 1 : amplitude;
  float p = period <= 0 ? kDefaultPeriod : period;
  // At t = 0 the shifted sine is -1 / a, so the curve starts at a * (-1 / a) + 1 = 0. asin needs 1
  // / a to be at most 1, hence the lower bound on a.
  float shift = p / kTwoPi * std::asin(1 / a);
  return a * std::pow(2.f, -10 * t) * std::sin((t - shift) * kTwoPi / p) + 1;
}

// In-out from an out curve: first half is the mirrored out curve, second half the out curve.
template <class F>
float InOutFromOut(float t, F out) {
  // Both halves meet at 0.5, provided out(0) is 0.
  if (t < 0.5f) return (1 - out(1 - 2 * t)) * 0.5f;
  return out(2 * t - 1) * 0.5f + 0.5f;
}

float Power(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

// The index is the enum value, so the names must stay in the order of Ease; both lookups below
// rely on it.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",       "InSine",     "OutSine",   "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",  "InCubic",
    "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",
    "InExpo",       "OutExpo",    "InOutExpo", "InCirc",    "OutCirc",    "InOutCirc", "InElastic",  "OutElastic",
    "InOutElastic", "InBack",     "OutBack",   "InOutBack", "InBounce",   "OutBounce", "InOutBounce"};
}  // namespace

float Evaluate(Ease ease, float t) { return Evaluate(ease, t, kDefaultOvershoot, kDefaultPeriod); }

float Evaluate(Ease ease, float t, float s, float period) {
  auto powIn = [t](int n) { return Power(t, n); };
  auto powOut = [t](int n) { return 1 - Power(1 - t, n); };
  // With n = 2, powInOut gives 0.125 at t = 0.25 and 0.875 at t = 0.75.
  auto powInOut = [t](int n) { return t < 0.5f ? Power(2 * t, n) * 0.5f : 1 - Power(2 - 2 * t, n) * 0.5f; };
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return (1 - std::cos(t * kPi)) * 0.5f;
    case Ease::InQuad:
      return powIn(2);
    case Ease::OutQuad:
      return powOut(2);
    case Ease::InOutQuad:
      return powInOut(2);
    case Ease::InCubic:
      return powIn(3);
    case Ease::OutCubic:
      return powOut(3);
    case Ease::InOutCubic:
      return powInOut(3);
    case Ease::InQuart:
      return powIn(4);
    case Ease::OutQuart:
      return powOut(4);
    case Ease::InOutQuart:
      return powInOut(4);
    case Ease::InQuint:
      return powIn(5);
    case Ease::OutQuint:
      return powOut(5);
    case Ease::InOutQuint:
      return powInOut(5);
    case Ease::InExpo:
      return t <= 0 ? 0 : std::pow(2.f, 10 * (t - 1));
    case Ease::OutExpo:
      return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5f ? std::pow(2.f, 20 * t - 10) * 0.5f : 1 - std::pow(2.f, 10 - 20 * t) * 0.5f;
    case Ease::InCirc:
      // fmax keeps the root's argument from going negative, and the result from being NaN, when
      // rounding puts t just past 1.
      return 1 - std::sqrt(std::fmax(0.f, 1 - t * t));
    case Ease::OutCirc:
      return std::sqrt(std::fmax(0.f, 1 - (t - 1) * (t - 1)));
    case Ease::InOutCirc:
      return InOutFromOut(t, [](float u) { return std::sqrt(std::fmax(0.f, 1 - (u - 1) * (u - 1))); });
    case Ease::InElastic:
      return 1 - OutElastic(1 - t, s, period);
    case Ease::OutElastic:
      return OutElastic(t, s, period);
    case Ease::InOutElastic:
      return InOutFromOut(t, [s, period](float u) { return OutElastic(u, s, period * 1.5f); });
    case Ease::InBack:
      return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
      float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutBack: {
      // Each half is drawn at half height, which halves the overshoot too. The default 1.70158
      // overshoots by about 10 percent; k, about 2.595, does so by about 20, which halves back to
      // 10.
      float k = s * 1.525f;
      return InOutFromOut(t, [k](float u) {
        float v = u - 1;
        return v * v * ((k + 1) * v + k) + 1;
      });
    }
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return InOutFromOut(t, OutBounce);
  }
  // Reached only by a value outside the enum.
  return t;
}

std::string_view EaseName(Ease ease) {
  auto i = static_cast<std::size_t>(ease);
  return i < kNames.size() ? kNames[i] : "Linear";
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Ease>(i);
  return std::nullopt;
}

}  // namespace engine::tween
