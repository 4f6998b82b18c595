// The racket's hit as the player sees it: when the racket meets the ball (RacketArrived), its
// animator plays the hit state (the head and its strings give with the ball and spring back) and
// a puff of chalk leaves the strings, timed to that clip by its particle synchronisation.
// Owner: a component on the racket template's root; it holds handles to the racket, the
// animation states and the puff, and releases its connection with itself.
#pragma once
#include "engine/core/component.h"
#include "engine/event/signal.h"
#include "game/rally/racket.h"
#include "kit/animation/animator_behaviour.h"

namespace morvik::game {

class RacketHitAnimation : public engine::Component {
 public:
  static constexpr int cHitState = 0;  // index in the states' names

  engine::Ref<game::Racket> HitRacket;
  engine::Ref<kit::AnimatorBehaviour> States;
  engine::Ref<kit::AnimationParticleSynchronizationBehaviour> Puff;  // none: no puff

  void Start() override;

 private:
  void OnArrived();
  engine::Connection arrived_;
};

}  // namespace morvik::game
