// The ball's flight: an arc from the racket that hit to the next racket's aiming point (or a cube
// at the pier) travelled at 6 units per second; the concave dip and the rail switch a tap can
// make during it; the run-out at its end; the diamonds laid along the final flight.
// Owner: one component per level scene; it owns its dip and switch tweens and the final
// diamonds (kept by handle under the course content root for reuse).
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"
#include "game/rally/shared.h"
#include "kit/motion/trajectory_behaviour.h"

namespace morvik::game {

class PrizeDiamond;

class TennisTrajectory : public engine::Component {
 public:
  static constexpr float cSpeed = 6.0f;               // units per second along every arc
  static constexpr float cPhysicsSpeedRatio = 0.6f;   // run-out speed = 6 × 0.6
  static constexpr int cPointCount = 7;               // waypoints of a dip
  static constexpr float cTurnoutRatio = 0.35f;       // where a turnout sits along an arc
  static constexpr float cTurnoutRange = 1.0f;        // least height gap of the two arcs for one
  static constexpr float cTurnoutReach = 0.5f;        // a tap switches within this of the turnout

  // The scene's flight; null when there is none.
  static TennisTrajectory* Instance();

  // Set by the scene content: the ball's node and the arc builder (unrotated, unscaled node).
  engine::Ref<engine::Node> Tennis;
  engine::Ref<kit::TrajectoryBehaviour> TrajectoryBehaviour;

  bool IsMoving() const { return m_IsMoving; }
  bool IsConcaved() const { return m_IsConcaved; }
  engine::Vector3 StartPos() const { return mStartPos; }
  engine::Vector3 EndPos() const { return mEndPos; }
  float Height() const { return mHeight; }
  // Laid along flights during play: the list's storage comes from the pool.
  using DiamondRefs = std::vector<engine::Ref<PrizeDiamond>, engine::pool::Allocator<engine::Ref<PrizeDiamond>>>;
  const DiamondRefs& Diamonds() const { return mDiamonds; }

  // Starts a flight from the ball to world point `end` with an arc 5 + 2 × ratio high.
  void MoveOnTrajectory(engine::Vector3 end, float deviationRatio);
  // Stops the flight without completing it (no run-out).
  void StopMove();
  // Arc length ÷ 6: seconds a whole flight takes.
  float GetDuration() const;
  float GetTotalDistance() const;
  // How far along the arc the ball is (world units); the full length once a flight has ended.
  float GetCursorDistance() const;

  void Concave();
  bool CanTurnout() const;
  void SwitchRail();
  // After 0.2 s, places the turnout for this flight if the stretch offers one.
  void LazyCreateTurnout(const PrizeTrajectoryList* prizeTrajectories);
  // Takes back earlier final diamonds now; after 0.2 s lays new ones worth `scoreRatio` each.
  void LazyShowDiamondsOnPlatforms(float scoreRatio);

  void Awake() override;
  void OnDestroy() override;

 private:
  void Move(float startRatio);
  void OnCompleted();
  void CreateTurnout(PrizeTrajectoryList prizeTrajectories);
  engine::Routine LayDiamonds(float scoreRatio);
  engine::Node& ContentRoot() const;
  engine::CurveMath& Curve() const;

  bool m_IsMoving = false;
  bool m_IsConcaved = false;
  float mDefaultCursorDistance = 0;
  engine::Vector3 mStartPos{0, 0, 0};
  engine::Vector3 mEndPos{0, 0, 0};
  float mHeight = 0;
  engine::Ref<PrizeTrajectory> mTurnoutDiamondTrajecrtory;
  DiamondRefs mDiamonds;
  engine::tween::TweenRef mConcaveTweener;
  engine::tween::TweenRef mSwitchTweener;
};

}  // namespace morvik::game
