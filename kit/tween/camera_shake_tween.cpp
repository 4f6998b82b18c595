/*
 * Builds the main camera's shake and keeps one registered instance, which is created on first
 * request. Later requests reuse it until it is destroyed, after which the next one adds a fresh
 * component.
 */
#include "kit/tween/camera_shake_tween.h"

#include "engine/core/node.h"
#include "engine/render/camera.h"

namespace morvik::kit {
using namespace engine::tween;

namespace {
engine::Ref<MainCameraShakeTween>& Registered() {
  static engine::Ref<MainCameraShakeTween> instance;
  return instance;
}
}  // namespace

engine::Ref<MainCameraShakeTween> MainCameraShakeTween::Instance() {
  // The added component registers itself in Awake, so the return below reads the handle again
  // instead of using AddComponent's result.
  if (!Registered())
    if (engine::Camera* camera = engine::Camera::main()) camera->node().AddComponent<MainCameraShakeTween>();
  return Registered();
}

void MainCameraShakeTween::Awake() {
  // The first live component keeps the registration; further ones still work as runners but don't
  // replace it.
  if (!Registered()) Registered() = engine::Ref<MainCameraShakeTween>(this);
  RestartOnCallTween::Awake();
}

void MainCameraShakeTween::CreateTweener() {
  ShakeOptions options;
  options.vibrato = c_Vibrato;
  options.randomness = 90;
  options.snapping = false;
  options.fadeOut = true;
  b_Tween = DoShakePosition(node(), Duration, engine::Vector3(0.1f, 0.1f, StrengthZ), options).SetDelay(Delay);
}

}  // namespace morvik::kit
