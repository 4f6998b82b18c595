// Score popups: the floating number shown at a scored prize, pooled under a persistent
// "ScoreRewards" node, shown for a score the prize has booked; the animation played each
// time a popup is shown; and the text-colour helper.
// Owner: the pool is process-wide (created by Init, cleared when a World ends) and holds handles;
// popups belong to their parent node (the pool holder, or the prize arc they were shown on).
#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/template.h"
#include "engine/event/signal.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/render/text.h"
#include "engine/tween/tween.h"
#include "kit/assets/behaviour_destroyed.h"
#include "kit/assets/object_pool.h"
#include "kit/tween/tween_runner.h"

namespace morvik::game {

class ScoreRewardBehaviour : public engine::Component,
                             public kit::IBehaviourDestroyed<ScoreRewardBehaviour> {
 public:
  static constexpr const char* cPoolName = "ScoreRewards";
  // Placement: successive popups stand this far to alternate sides of their prize (world units,
  // along the camera's right), and a shown popup gives way to a newer one that covers more than
  // cGiveWay of it on the screen, or when it reaches the score at the top (cTopShare of the
  // screen's height).
  static constexpr float cStagger = 0.45f;
  static constexpr float cGiveWay = 0.1f;
  static constexpr float cTopShare = 0.84f;

  engine::Ref<engine::Text> ScoreText;  // set by the template

  // Creates the shared pool under a "ScoreRewards" node on the framework node; nothing for a
  // missing template. The asset registry calls this on its first frame.
  static void Init(const engine::Template& t, int capacity, int maxLength);
  static kit::ObjectPool<ScoreRewardBehaviour>* Pool();

  // Rents, places and labels a popup for `score`; null on failure. Showing books nothing: the
  // prize books its score into the round (RoundScore::Book) before it shows the popup.
  static ScoreRewardBehaviour* Show(int score, engine::Vector3 pos, engine::Vector3 euler);
  static ScoreRewardBehaviour* Show(int score, engine::Vector3 pos, engine::Node* parent, engine::Vector3 euler);
  static ScoreRewardBehaviour* Show(int score, engine::Node* parent, engine::Vector3 euler);
  // Rents a popup and places it (world position, Euler degrees, unit scale), re-parented to
  // `parent` when given, then activates it.
  static ScoreRewardBehaviour* GetInstance(engine::Vector3 pos, engine::Vector3 euler, engine::Node* parent);

  // "+5", "0", "-10".
  void SetScore(int score);
  void SetColor(engine::Color color);
  void SetColor(const std::string& hexColor);
  void ReturnToPool();

  // The placement rule over every shown popup, seen by `camera` (the main one when null): an
  // older popup that a newer one covers, or that rose into the score, returns to the pool.
  static void GiveWay(const engine::Camera* camera = nullptr);
  // Order of showing: a larger number was shown later.
  uint64_t ShownSerial() const { return mShownSerial; }

  engine::Sink<ScoreRewardBehaviour*>& Destroyed() override { return mDestroyed; }
  void OnDestroy() override;

 private:
  static engine::Node& Need(engine::Node* node);
  friend ScoreRewardBehaviour* RentAndPlace(engine::Vector3, engine::Vector3, engine::Node*);
  engine::Signal<ScoreRewardBehaviour, ScoreRewardBehaviour*> mDestroyed;
  uint64_t mShownSerial = 0;
};

// On the node that holds the pooled popups: applies the placement rule every late frame (it is
// made after the level's camera, so it sees the camera where this frame leaves it).
class ScoreRewards : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::LateUpdate;
  void LateUpdate() override;
};

class ScoreTextEx {
 public:
  // "#" is added when missing; an unparsable string gives fully transparent black.
  static void SetColor(engine::Text* label, const std::string& hexColor);
  // HTML-style colour: #RGB, #RGBA, #RRGGBB or #RRGGBBAA. False when it is none of these.
  static bool ParseHtmlColor(const std::string& text, engine::Color& color);
};

// The popup's animation, rebuilt from its pose each time its node is activated; returns the
// popup to its pool when done.
class ScoreRewardTween : public kit::internal::RestartOnEnableTween {
 public:
  enum class ScoreRewardMode { None = 0, MoveX = 1, MoveY = 2, MoveZ = 3, Move = 4 };
  static constexpr float c_RetractionDelay = 0.1f;  // seconds

  float Duration = 0.4f;  // seconds per phase
  ScoreRewardMode Mode = ScoreRewardMode::None;
  float OffsetX = 0, OffsetY = 0, OffsetZ = 0;
  engine::Vector3 Offset{0, 0, 0};
  bool EnableScale = true;
  bool EnableRetraction = true;
  engine::tween::Ease r_MoveEase = engine::tween::Ease::OutBack;
  engine::tween::Ease r_ScaleEase = engine::tween::Ease::OutExpo;
  engine::tween::Ease r_RetractionEase = engine::tween::Ease::OutCirc;

  void Awake() override;
  void OnEnable() override;

 protected:
  void CreateTweener() override;

 private:
  engine::Ref<ScoreRewardBehaviour> mScoreReward;
};

}  // namespace morvik::game
