// The ball: its opening drop onto the first racket, the straight run-out after a flight, the
// finish contact that wins, and its part in a loss (shown score, explosion, Lost and Over).
// The flight between rackets is driven by TennisTrajectory, which moves this node.
// Owner: one component per level scene on the ball's node; it owns its drop and run-out tweens
// and refers to its model and sound source by handle.
#pragma once
#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace engine {
class AudioSource;
}

namespace morvik::game {

class Tennis : public engine::Component {
 public:
  static constexpr const char* cLayer = "Tennis";
  static constexpr const char* cCenterLayer = "TennisCenter";
  static constexpr float cRadius = 0.3f;           // world units; the drop ends at local height 0.3
  static constexpr float cMinAngle = 180.0f;       // degrees of random spin per axis, least
  static constexpr float cMaxAngle = 360.0f;       // and most
  static constexpr float cRotationDuration = 2.0f;  // seconds
  static constexpr float cFallSpeed = 2.5f;        // units per second of the drop
  static constexpr float cExtendedLineRedundancy = 0.15f;  // taken off the sight height in a run-out

  // The scene's ball; null when there is none.
  static Tennis* Instance();

  // Set by the scene content.
  engine::Ref<engine::Node> ModelTrans;
  engine::Ref<engine::AudioSource> AudioSource;

  bool IsCollisionEntered() const { return m_IsCollisionEntered; }
  bool IsFalling() const { return mFallTweener.IsActive(); }
  bool IsRunningOut() const { return mPhysicsTweener.IsActive(); }

  // Spins the model by a random turn (every flight start).
  void RoataeModel();
  // Plays the flight sound (every flight start).
  void PlayAudio();
  // Kills the opening drop without completing it.
  void StopFall();
  // false: stops a running run-out (no loss); true: runs out along `velocity` (units per second)
  // and announces Lose at its end.
  void EnablePhysics(bool enable, engine::Vector3 velocity);
  // The length (world units) of a run-out along `velocity`: the run descends 1.85 units.
  static float RunOutLength(engine::Vector3 velocity);

  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnDestroy() override;

 private:
  void AddEventHandlers();
  void OnPlaying();
  void OnLose();
  void OnLost();
  void OnWin();
  void ShowFirstTapGuide();
  void KillTweens();
  void Explode();
  void TouchFinish(engine::Node* other);

  bool m_IsCollisionEntered = false;
  engine::tween::TweenRef mFallTweener;
  engine::tween::TweenRef mPhysicsTweener;
};

}  // namespace morvik::game
