/*
 * Connects to the racket's arrival signal and, on each arrival, plays the hit clip with its puff.
 */
#include "game/rally/racket_hit_animation.h"

#include "essential/analytics.h"

namespace morvik::game {

void RacketHitAnimation::Start() {
  essential::Guarded([&] { arrived_ = HitRacket.Require().RacketArrived.Connect(this, &RacketHitAnimation::OnArrived); });
}

void RacketHitAnimation::OnArrived() {
  essential::Guarded([&] {
    kit::AnimatorBehaviour& states = States.Require();
    states.To(cHitState, false);
    // Synchronize comes before Restart so that the puff starts with the clip's length already
    // applied.
    if (kit::AnimationParticleSynchronizationBehaviour* puff = Puff.Get()) {
      puff->Synchronize(states.GetLength(cHitState), 1, 1, false, false);
      puff->Restart();
    }
  });
}

}  // namespace morvik::game
