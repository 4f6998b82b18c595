/*
 * Measures the drop below the target once per late update, then either hides the renderer or
 * places, scales and fades the disc from that single height.
 */
#include "kit/effects/blob_shadow.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"

namespace morvik::kit {

void BlobShadow::LateUpdate() {
  engine::MeshRenderer* renderer = Renderer.Get();
  engine::Node* target = Target.Get();
  if (!renderer) return;
  height_ = -1;
  if (target && target->activeInHierarchy() && MaxHeight > 0) {
    const engine::Vector3 from = target->position();
    if (auto hit = engine::Physics::Raycast(from, {0, -1, 0}, MaxHeight, Ground, false)) height_ = hit->distance;
  }
  // Passing this check means the ray was cast and hit, so target is non-null and MaxHeight
  // positive for the dereference and the division below.
  if (height_ < 0) {
    renderer->SetEnabled(false);
    return;
  }
  // Height in [0, 1] of the reach: the shadow narrows and fades towards its end.
  const float h = std::clamp(height_ / MaxHeight, 0.f, 1.f);
  // With the default fields, a height of 7 gives h = 0.5, 0.85 units across and an alpha of 0.25.
  const float across = Size + (MinSize - Size) * h;
  const engine::Vector3 at = target->position() - engine::Vector3{0, height_ - Lift, 0};
  node().SetPosition(at);
  node().SetLocalScale({across, 1, across});
  auto material = renderer->material();
  if (material) {
    engine::Color c = material->color();
    c.a = Opacity * (1 - h);
    material->SetColor(c);
  }
  renderer->SetEnabled(true);
}

}  // namespace morvik::kit
