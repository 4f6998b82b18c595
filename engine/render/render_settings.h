// Scene-wide render settings: fog and ambient light. Scene builders set them when they load;
// tweens may change them (the fog fade tweens fogDensity).
// Owner: process-wide, reset with Statics.
#pragma once
#include "engine/math/math.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettingsData {
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.75f, 0.82f, 0.92f, 1};
  float fogStartDistance = 30;  // world units from the camera (linear)
  float fogEndDistance = 150;   // world units (linear)
  // Exponential modes: per world unit. Linear fog is also scaled by min(1, density / reference)
  // when fogDensityReference > 0, so fading the density to 0 clears linear fog too.
  float fogDensity = 0.01f;
  float fogDensityReference = 0;
  Color ambientLight{0.42f, 0.44f, 0.50f, 1};
};

class RenderSettings {
 public:
  static RenderSettingsData& Current();
  // Fog factor at `distance`: 1 = no fog, 0 = only fog colour.
  static float FogFactor(const RenderSettingsData& s, float distance);
};

}  // namespace engine
