// The end-of-course camera: moves to the pier and plays its "Working" animation, and moves the
// game from Win to Won (0.5 s) and Won to Accomplished (0.02 s).
// Owner: a component on the win camera's node; it holds a handle to its animation controller and
// its game-state subscriptions, undone when it is destroyed.
#pragma once
#include "engine/camera_rig/camera_animator.h"
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace morvik::game {

class WinCamera : public engine::Component {
 public:
  static constexpr float cDuration = 3.0f;             // seconds the win camera works
  static constexpr const char* cStateName = "Working";
  static constexpr float cWorkingDelay = 0.2f;         // seconds from the move to the animation
  static constexpr float cWonDelay = 0.5f;             // Win -> Won, seconds
  static constexpr float cAccomplishedDelay = 0.02f;   // Won -> Accomplished, seconds

  // The scene's win camera (the last created); none once it is destroyed.
  static WinCamera* Instance();

  // Set in the scene: the animation controller that plays cStateName.
  engine::Ref<engine::rig::CameraAnimator> Animator;

  void Awake() override;

  // Re-parents this node under the course's moving frame (keeping its world pose), moves it to
  // `pos` and plays the working animation cWorkingDelay seconds later.
  void ChangeToWorking(engine::Vector3 pos);

  void OnWin();
  void OnWon();

 private:
  void AddEventHandlers();
  void PlayWorking();
};

}  // namespace morvik::game
