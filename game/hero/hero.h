// The falling-ball hero (rests until play, then falls; rests again at a loss), the accomplished
// screen's counting score, and the fireworks marker. Owner: components on their nodes; the hero
// refers to its body by handle and unsubscribes from the game states when destroyed.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/render/text.h"
#include "engine/tween/tween.h"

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

// Marker on the fireworks effect template.
class Fireworks : public engine::Component {};

}  // namespace morvik::game
