/*
 * Ties the hero's body to the game state: kinematic and asleep until Playing, released then, and
 * put back to rest at Lose. The first obstacle touched is only signalled, which leaves the outcome
 * of the round to the listeners. The score text and the fireworks are separate from the hero; one
 * counts up whenever it is enabled, the other bursts when its show's animation starts.
 */
#include "game/hero/hero.h"

#include <memory>
#include <string>

#include "engine/core/pool.h"
#include "essential/analytics.h"
#include "essential/game_state.h"
#include "essential/score.h"
#include "game/course/course_util.h"
#include "game/rally/scene_instance.h"
#include "kit/transform/transform_ex.h"

namespace morvik::game {

Hero* Hero::Instance() { return SceneInstance<Hero>::Get(); }

void Hero::Awake() {
  SceneInstance<Hero>::Set(this);
  essential::Guarded([&] {
    auto& states = essential::GameStateObservable::Singleton();
    Listen(states.Playing, &Hero::OnPlaying);
    Listen(states.Lose, &Hero::OnLose);
    Rest();
    kit::TransformEx::SetPosY(&node(), cStartY);
  });
}

void Hero::Rest() {
  engine::Body& body = *Rigid;
  body.SetKinematic(true);
  body.Sleep();
}

void Hero::OnPlaying() {
  essential::Guarded([&] {
    engine::Body& body = *Rigid;
    body.SetKinematic(false);
    body.WakeUp();
  });
}

void Hero::OnLose() {
  essential::Guarded([&] { Rest(); });
}

// Physics may put a body that barely moves to sleep; during play it is woken on the next step. In
// other states the sleep set by Rest is left alone.
void Hero::FixedUpdate() {
  essential::Guarded([&] {
    if (essential::GameStateInfo::Singleton().State() != essential::GameState::Playing) return;
    engine::Body& body = *Rigid;
    if (body.IsSleeping()) body.WakeUp();
  });
}

void Hero::OnTriggerEnter(engine::Collider& other) {
  essential::Guarded([&] {
    if (m_IsTriggerEntered || !IsOnLayer(other.nodePtr(), cObstacleLayer)) return;
    // Set before the signal and not cleared by this class, so overlapping or later obstacles raise
    // nothing more.
    m_IsTriggerEntered = true;
    ObstacleEntered.Raise(other.nodePtr());
  });
}

// The time grows in whole steps: a target of 32 takes 0.9 s, 33 takes 1.8 s and 100 takes 3.6 s.
// The added 1 gives a score of 0 a duration too.
float AccomplishedScore::CountDuration(int target) {
  return static_cast<float>(target / cStep + 1) * cDuration;
}

void AccomplishedScore::OnEnable() {
  essential::Guarded([&] {
    const int target = essential::Score::Singleton().Value();
    engine::Ref<engine::Text> text = ScoreText;
    // The counter is shared by the tween's callbacks, which go on running after OnEnable returns.
    auto count = engine::pool::MakeShared<int>(0);
    mScoreTweener.Kill(false);
    mScoreTweener = engine::tween::Tweens::To<int>([count] { return *count; }, [count](int v) { *count = v; }, target,
                                                   CountDuration(target))
                        .SetLink(this)
                        .OnUpdate([count, text] { (*text).SetText(std::to_string(*count) + "%"); });
  });
}

void AccomplishedScore::OnDisable() { mScoreTweener.Kill(false); }

void Fireworks::Start() {
  essential::Guarded([&] {
    kit::AnimatorBehaviour* show = Show.Get();
    if (!show) return;
    // Connected before To, so that a start signalled from within that call is still heard.
    started_ = show->AnimationStarted.Connect(this, [this](int state) {
      if (state == 0) Burst();
    });
    show->To(0, false);
  });
}

void Fireworks::Burst() {
  kit::AnimatorBehaviour& show = Show.Require();
  const float length = show.GetLength(0);
  const float speed = show.Animator.Require().speed;
  for (const Shell& shell : Shells) {
    kit::AnimationParticleSynchronizationBehaviour* sync = shell.Sync.Get();
    // A missing synchroniser or a ratio of 0 skips just that shell; a length or speed of 0 skips
    // them all.
    if (!sync || shell.DurationRatio <= 0 || length <= 0 || speed <= 0) continue;
    sync->Synchronize(length, speed, shell.DurationRatio, false, true);
    sync->Restart();
  }
}

}  // namespace morvik::game
