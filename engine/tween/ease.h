// Ease curves: maps of normalised time t in [0, 1] to progress, 0 at t = 0 and 1 at t = 1.
// Owner: pure functions and value types; nothing is owned.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace engine::tween {

// clang-format off
enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};
// clang-format on

// A custom curve: takes normalised time, returns progress.
using EaseFunction = std::function<float(float)>;

inline constexpr float kDefaultOvershoot = 1.70158f;  // Back eases: how far they overshoot
inline constexpr float kDefaultAmplitude = 1.0f;      // Elastic eases: peak size (at least 1)
inline constexpr float kDefaultPeriod = 0.3f;         // Elastic eases: oscillation period, in t

// Progress of `ease` at `t` with the default shape parameters.
float Evaluate(Ease ease, float t);
// `overshootOrAmplitude` shapes Back (overshoot) and Elastic (amplitude); `period` shapes Elastic.
// Ignored by the other eases.
float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period);

// "Linear", "InSine", ... "InOutBounce".
std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine::tween
