/*
 * Raises the sign by stretching its post a little on each update, at a speed that does not depend
 * on frame rate, until the post reaches full length. Start must record the rod's scale first,
 * since Update divides by it.
 */
#include "game/course/level_sign.h"

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/math/math.h"
#include "essential/analytics.h"

namespace morvik::game {

void LevelSign::Start() {
  kit::TelescopicRodBehaviour* post = Post.Get();
  engine::Node* rod = post ? post->ConnectingRodTrans.Get() : nullptr;
  initScale_ = rod ? rod->localScale().y : 1.f;
}

void LevelSign::Update() {
  if (risen_) return;
  kit::TelescopicRodBehaviour* post = Post.Get();
  if (!post || !post->IsInited()) return;
  essential::Guarded([&] {
    // Stretch adds the rod's initial scale times delta to the current length.
    const float step = RiseSpeed * engine::Time::deltaTime();
    // With a step of 0.05 and an initial scale of 0.5 the delta is 0.1, which Stretch turns back
    // into 0.05.
    post->Stretch(initScale_ > 0 ? step / initScale_ : step);
    const float length = engine::math::Distance(post->StartTrans->position(), post->EndTrans->position());
    // The small tolerance keeps rounding from leaving the sign rising forever.
    if (length >= post->MaxLength - 1e-4f) risen_ = true;
  });
}

}  // namespace morvik::game
