// The falling-ball hero (rests until play, then falls; rests again at a loss), the accomplished
// screen's counting score, and the fireworks show. Owner: components on their nodes; the hero
// refers to its body by handle and unsubscribes from the game states when destroyed.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "engine/event/signal.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/render/text.h"
#include "engine/tween/tween.h"
#include "kit/animation/animator_behaviour.h"

namespace morvik::game {

class Hero : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::FixedUpdate;
  static constexpr const char* Layer = "Hero";
  static constexpr const char* cObstacleLayer = "Obstacle";
  static constexpr float cStartY = 0.2f;  // world y at creation

  static Hero* Instance();

  engine::Ref<engine::Body> Rigid;  // set by the scene

  bool IsTriggerEntered() const { return m_IsTriggerEntered; }
  // Raised once, with the obstacle's node, when the hero first enters an obstacle's trigger.
  engine::Signal<Hero, engine::Node*> ObstacleEntered;

  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void OnPlaying();
  void OnLose();
  void Rest();
  bool m_IsTriggerEntered = false;
};

class AccomplishedScore : public engine::Component {
 public:
  static constexpr float cDuration = 0.9f;  // seconds per step of cStep points
  static constexpr int cStep = 33;

  engine::Ref<engine::Text> ScoreText;  // set by the scene

  // Seconds the count to `target` takes: (target / 33 + 1) × 0.9 (division towards zero).
  static float CountDuration(int target);

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::tween::TweenRef mScoreTweener;
};

// The fireworks effect: shells that burst one after another while the show's animation plays.
// When the show starts, each shell's particle synchronisation times its burst against the show's
// length (a smaller ratio, a later and longer shell); the template removes the whole effect.
class Fireworks : public engine::Component {
 public:
  struct Shell {
    engine::Ref<kit::AnimationParticleSynchronizationBehaviour> Sync;
    float DurationRatio = 1;
  };
  engine::Ref<kit::AnimatorBehaviour> Show;  // state 0 is the show; none: the shells stay dark
  std::vector<Shell, engine::pool::Allocator<Shell>> Shells;  // from the pool: fireworks start during play

  void Start() override;

 private:
  void Burst();
  engine::Connection started_;
};

}  // namespace morvik::game
