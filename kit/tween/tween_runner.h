// Tween runners: a scene component that builds one tween (or sequence) of its own node when it is
// created, keeps it paused and reusable, and plays or restarts it on a trigger. Owner: the runner
// owns its tween and kills it when destroyed; the tween library holds it in between.
#pragma once
#include "engine/core/component.h"
#include "engine/tween/tween.h"
#include "essential/analytics.h"

namespace morvik::kit::internal {

class TweenRunner : public engine::Component {
 public:
  // The one tween or sequence this runner runs; none before creation or once killed.
  engine::tween::TweenRef b_Tween;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Automatic disposal off, paused, and b_Tween cleared when the library kills it.
  void ImproveTween();
  // Kills the tween without completing it.
  void DestroyTweener();
  // Sends the tween to its start (not playing), then builds and improves a new one.
  void RecreateTweener();
  // From the beginning, delay included.
  void RestartTween();
  void PlayTween();

 protected:
  // Builds the tween and stores it in b_Tween (may leave it none).
  virtual void CreateTweener() = 0;
  // Automatic disposal off and b_Tween cleared when the library kills `tween`.
  void Keep(const engine::tween::TweenRef& tween);
  // Runs a hook body; a failure goes straight to the analytics SDK as an error event.
  template <class F>
  void Report(F&& body) {
    essential::GuardedToSdk(std::forward<F>(body));
  }
};

// Plays the tween (continuing where it paused) whenever the component is enabled.
class PlayOnEnableTween : public TweenRunner {
 public:
  void OnEnable() override;
};

// Restarts the tween from the beginning, delay included, whenever the component is enabled.
class RestartOnEnableTween : public TweenRunner {
 public:
  void OnEnable() override;
};

// Restarts the tween from the beginning, delay included, on Call().
class RestartOnCallTween : public TweenRunner {
 public:
  void Call();
};

}  // namespace morvik::kit::internal
