/*
 * Scrolls a material's texture offset from its current value to Axis and jumps back each cycle;
 * for a repeating texture, a whole-number change hides the jump.
 */
#include "kit/tween/material_offset_tween.h"

#include <memory>

namespace morvik::kit {
using namespace engine::tween;

void MaterialOffsetTween::CreateTweener() {
  engine::MeshRenderer& renderer = MeshRenderer.Require();
  // A bad index throws out_of_range, which the runner reports.
  std::shared_ptr<engine::Material> material = renderer.materials().at(static_cast<std::size_t>(MaterialIndex));
  // Both lambdas share ownership of the material, so it outlives any change to the renderer's list
  // while the tween exists.
  b_Tween = Tweens::To<engine::Vector2>([material] { return material->mainTextureOffset(); },
                                        [material](engine::Vector2 v) { material->SetMainTextureOffset(v); }, Axis,
                                        Cycle)
                .SetTarget(static_cast<const engine::Object*>(&renderer))
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Restart);
}

}  // namespace morvik::kit
