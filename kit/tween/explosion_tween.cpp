/*
 * Shakes the node's scale and, when the shake completes, may deactivate the node through a handle
 * that tolerates the component's destruction.
 */
#include "kit/tween/explosion_tween.h"

#include "engine/core/node.h"

namespace morvik::kit {
using namespace engine::tween;

void ExplosionTween::CreateTweener() {
  ShakeOptions options;
  options.vibrato = c_ShakeVibrato;
  options.randomness = 90;
  options.fadeOut = true;
  engine::Ref<ExplosionTween> self(this);
  // Strength follows size through x alone: a local x scale of 2 gives 0.7 * 2 = 1.4.
  b_Tween = DoShakeScale(node(), c_Duration, c_ShakeStrength * node().localScale().x, options).OnComplete([self] {
    ExplosionTween* e = self.Get();
    if (!e) return;
    e->Report([&] {
      if (e->DisableOnCompleted) e->node().SetActive(false);
    });
  });
}

}  // namespace morvik::kit
