// Prize items strung along prize arcs: diamonds and spiked stars (collected by the ball's
// collider while playing, then shrunk away), rings (scored by how near their centre the ball's
// centre passes), the booking helper, knock-away stars, and marker components.
// Owner: components on their prize nodes (children of their arc); tweens on a prize node are
// killed with it.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "game/course/course_util.h"
#include "game/prizes/prize_trajectory.h"

namespace morvik::game {

// A prize laid along an arc at `Distance` (world units from the arc's start).
class IPrize {
 public:
  virtual ~IPrize() = default;
  virtual float Distance() const = 0;
  virtual void SetDistance(float distance) = 0;
};

// The distance every prize keeps (set when it is laid).
class PrizeOnArc : public IPrize {
 public:
  float Distance() const override { return mDistance; }
  void SetDistance(float distance) override { mDistance = distance; }

 private:
  float mDistance = 0;
};

// Base of the prizes that the ball collects while playing and that then shrink to nothing.
class TriggerAndScale : public engine::Component {
 public:
  static constexpr float cScaleDuration = 0.3f;  // seconds

  bool IsTriggerEntered() const { return m_IsTriggerEntered; }
  // Collectable again, at full size.
  void ResetTriggerState();

  void OnTriggerEnter(engine::Collider& other) override;
  void OnDestroy() override;

 protected:
  virtual void ShowRewardScore() = 0;

 private:
  bool m_IsTriggerEntered = false;
  engine::tween::TweenRef mShrinkageTweener;
};

class PrizeDiamond : public TriggerAndScale, public PrizeOnArc {
 public:
  static constexpr int cScore = 10;

  float ScoreRatio = 1;  // the final diamonds get the aimed cube's multiple / 10

  // round(ScoreRatio × 10), halves to even.
  int GetScore() const;

 protected:
  void ShowRewardScore() override;
};

class PrizeMorningStar : public TriggerAndScale, public PrizeOnArc {
 public:
  static constexpr int cScore = -10;

 protected:
  void ShowRewardScore() override;
};

class PrizeTorus : public engine::Component, public PrizeOnArc {
 public:
  static constexpr float cRadius = 0.58f;  // the ring's scoring radius, world units
  static constexpr int cMaxScore = 10;

  engine::Ref<engine::Collider> Collider;  // the ring's collider, set by the template

  // 1 to 10 for a contact point `distance` from the ring's centre.
  static int GetScore(float distance);
  bool IsTriggerEntered() const { return m_IsTriggerEntered; }
  void ShowStars() {}
  void DestroyStars() {}

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool m_IsTriggerEntered = false;
};

class PrizeUtility {
 public:
  static constexpr int cFeverScore = 7;  // scores above this are the high ones
  static constexpr const char* cFeverColor = "#c159db";
  static constexpr const char* cPenaltyColor = "#4E5371";
  static constexpr const char* cNormalColor = "#fff0b2";

  // Books `score` into the round, shows its popup at the target (parented to the target's parent), colours
  // it, plays a haptic pulse and adds a flare to high scores. Traces "prize".
  static void ShowRewardScore(PrizeTrajectoryType prizeType, int score, engine::Node* targetTrans);
};

// A small star knocked away by the ball.
class Star : public engine::Component {
 public:
  static constexpr float cForce = 400;
  static constexpr float cExplosionRadius = 1;
  static constexpr float cPpwardsModifier = 100;

  engine::Ref<engine::MeshFilter> MeshFilter;    // set by the template
  engine::Ref<engine::MeshRenderer> Renderer;    // set by the template
  engine::Ref<engine::Body> Rigid;               // set by the template

  bool IsTriggerEntered() const { return m_IsTriggerEntered; }
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  bool m_IsTriggerEntered = false;
};

class StarCircle : public engine::Component {
 public:
  static constexpr float cRadius = 0.5f;
  static constexpr int cCount = 8;
  static constexpr float cDestroyDelay = 2.0f;  // seconds

  std::vector<engine::Ref<Star>> mStars;

  // Cell (i, j) of the 9 × 9 grid centred on the circle: true when it lies inside it.
  static bool GetStarLocalPos(int i, int j, float step, engine::Vector3& pos);
  void LazyCreateStars() {}
  void LazyDestroyStars();

 private:
  engine::Routine DestroyRoutine(std::vector<engine::Ref<Star>> stars);
};

// Markers without behaviour.
class Prize : public engine::Component {};
class PrizeModel : public engine::Component {};
class Prizes : public engine::Component {};
class Cups : public engine::Component {};
class Cup : public engine::Component {};
class CupCollider : public engine::Component {};
class ShelfModel : public engine::Component {};
class BowlingPins : public engine::Component {};
class OneScreen : public engine::Component {};
class OneScreens : public engine::Component {};
class BowlingPin : public engine::Component {
 public:
  static constexpr const char* cLayer = "BowlingPin";
};
class Shelf : public engine::Component {
 public:
  static constexpr float cZOffset = 10;
  static Shelf* Instance();
  engine::Ref<ShelfModel> mShelfModel;
  void Awake() override;
  void CreateShelfModel() {}
};

}  // namespace morvik::game
