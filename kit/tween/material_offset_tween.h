// Scrolling texture: moves the texture offset of one of a renderer's materials, forever.
// Owner: a runner component (see TweenRunner); the renderer by handle, its material instance
// shared with the renderer.
#pragma once
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/render/mesh_renderer.h"
#include "kit/tween/tween_runner.h"

namespace morvik::kit {

class MaterialOffsetTween : public internal::PlayOnEnableTween {
 public:
  engine::Ref<engine::MeshRenderer> MeshRenderer;
  int MaterialIndex = 0;             // which of the renderer's own materials
  engine::Vector2 Axis{0, 1};        // the offset reached at the end of each cycle
  float Cycle = 2.0f;                // seconds per cycle

 protected:
  void CreateTweener() override;
};

}  // namespace morvik::kit
