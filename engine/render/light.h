// Lights: directional lights shine along their node's forward axis over the whole scene.
// Owner: a component on its node; the renderer reads up to four enabled lights.
#pragma once
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

enum class LightType { Directional };

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color{1, 0.97f, 0.92f, 1};
  float intensity = 1;
};

}  // namespace engine
