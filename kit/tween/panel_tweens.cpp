/*
 * Builds one-shot scale effects for panels and buttons, for the runner base class to play.
 */
#include "kit/tween/panel_tweens.h"

#include "engine/core/node.h"

namespace morvik::kit {
using namespace engine::tween;

void AccomplishedScorePanelTween::CreateTweener() {
  // The end value is the scale read now, before From shrinks the panel to 0.1 on each axis.
  b_Tween = DoScale(node(), node().localScale(), c_Duration).From(engine::Vector3(c_EndScale)).SetEase(Ease::OutElastic);
}

void RestartButtonTween::CreateTweener() {
  if (restartButtonTweenMode != RestartButtonTweenMode::ShakeScale) return;
  ShakeOptions options;
  options.vibrato = c_ShakeVibrato;
  options.randomness = 90;
  options.fadeOut = true;
  b_Tween = DoShakeScale(node(), c_Duration, c_ShakeStrength, options);
}

}  // namespace morvik::kit
