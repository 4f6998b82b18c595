#include "kit/tween/tween_runner.h"

namespace morvik::kit::internal {

void TweenRunner::Awake() {
  Report([&] {
    CreateTweener();
    ImproveTween();
  });
}

void TweenRunner::ImproveTween() {
  if (!b_Tween) return;
  Keep(b_Tween);
  b_Tween.Pause();
}

void TweenRunner::Keep(const engine::tween::TweenRef& tween) {
  engine::Ref<TweenRunner> self(this);
  // Linked to this component, so the kill callback never reaches a destroyed runner; only the
  // runner's current tween is cleared (a replaced one may be killed later).
  tween.SetLink(this).SetAutoKill(false).OnKill([self, tween] {
    TweenRunner* r = self.Get();
    if (r && r->b_Tween.SameAs(tween)) r->b_Tween = {};
  });
}

void TweenRunner::OnDisable() {
  Report([&] { b_Tween.Pause(); });
}

void TweenRunner::OnDestroy() {
  Report([&] { DestroyTweener(); });
}

void TweenRunner::DestroyTweener() {
  if (b_Tween) b_Tween.Kill(false);
  b_Tween = {};
}

void TweenRunner::RecreateTweener() {
  Report([&] {
    if (b_Tween) b_Tween.Rewind();
    DestroyTweener();
    CreateTweener();
    ImproveTween();
  });
}

void TweenRunner::RestartTween() {
  Report([&] { b_Tween.Restart(true); });
}

void TweenRunner::PlayTween() {
  Report([&] { b_Tween.Play(); });
}

void PlayOnEnableTween::OnEnable() { PlayTween(); }

void RestartOnEnableTween::OnEnable() { RestartTween(); }

void RestartOnCallTween::Call() { RestartTween(); }

}  // namespace morvik::kit::internal
