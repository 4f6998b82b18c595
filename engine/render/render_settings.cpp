/*
 * Keeps one settings object for the process and computes the fog factor on the CPU with the same
 * formulas as the geometry fragment shader.
 */
#include "engine/render/render_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/statics.h"

namespace engine {

RenderSettingsData& RenderSettings::Current() { return ProcessSingleton<RenderSettingsData>(); }

float RenderSettings::FogFactor(const RenderSettingsData& s, float d) {
  if (!s.fog) return 1;
  d = std::max(d, 0.f);
  switch (s.fogMode) {
    case FogMode::Linear: {
      float span = s.fogEndDistance - s.fogStartDistance;
      // A span of almost zero becomes a hard step at the end distance instead of a division by
      // zero.
      float f = span > 1e-6f ? (s.fogEndDistance - d) / span : (d < s.fogEndDistance ? 1.f : 0.f);
      f = std::clamp(f, 0.f, 1.f);
      if (s.fogDensityReference > 0) {
        float k = std::clamp(s.fogDensity / s.fogDensityReference, 0.f, 1.f);
        // With f = 0.2 and half the reference density, the result is 1 - 0.8 * 0.5 = 0.6.
        f = 1 - (1 - f) * k;
      }
      return f;
    }
    case FogMode::Exponential:
      return std::clamp(std::exp(-s.fogDensity * d), 0.f, 1.f);
    case FogMode::ExponentialSquared: {
      float x = s.fogDensity * d;
      return std::clamp(std::exp(-x * x), 0.f, 1.f);
    }
  }
  return 1;
}

}  // namespace engine
