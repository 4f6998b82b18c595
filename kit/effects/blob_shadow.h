// A soft round shadow under a target, on the ground below it, so the target's height can be
// judged: late in every frame a ray straight down from the target finds the ground on the given
// layers; the shadow lies just above the hit, and shrinks and fades as the target rises. With no
// ground below within reach (off the road, over the void) it is hidden.
// Owner: a component on the shadow's own node (not under the target, whose turns it must not
// follow), drawn by the MeshRenderer it names; it holds handles to the target and the renderer.
#pragma once
#include "engine/core/component.h"
#include "engine/physics/layers.h"
#include "engine/render/mesh_renderer.h"

namespace morvik::kit {

class BlobShadow : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::LateUpdate;

  engine::Ref<engine::Node> Target;
  engine::Ref<engine::MeshRenderer> Renderer;  // a flat disc one unit across, on this node
  engine::LayerMask Ground = engine::LayerMask::All();
  float Size = 1.1f;       // world units across, with the target on the ground
  float MinSize = 0.6f;    // across at MaxHeight
  float Opacity = 0.5f;    // with the target on the ground; lighter as it rises
  float MaxHeight = 14.f;  // world units above the ground where the shadow is gone
  float Lift = 0.025f;     // above the ground, so the road's depth never hides it

  // Where the shadow is now: height of the target above the ground (negative: hidden).
  float height() const { return height_; }

  void LateUpdate() override;

 private:
  float height_ = -1;
};

}  // namespace morvik::kit
