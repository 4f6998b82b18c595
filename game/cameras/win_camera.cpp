/*
 * Drives the end of a course. The Win signal formats the score and schedules Won, whose handler
 * schedules Accomplished, so that state follows Win by about 0.52 s. ChangeToWorking is a separate
 * path, called from outside, that places the camera and starts its animation through a timer.
 */
#include "game/cameras/win_camera.h"

#include "engine/core/node.h"
#include "essential/analytics.h"
#include "essential/game_state.h"
#include "essential/timers.h"
#include "game/course/relative_motion.h"
#include "game/rally/scene_instance.h"
#include "game/rally/shared.h"

namespace morvik::game {

using essential::GameState;
using essential::GameStateInfo;
using essential::GameStateObservable;

WinCamera* WinCamera::Instance() { return SceneInstance<WinCamera>::Get(); }

void WinCamera::Awake() {
  SceneInstance<WinCamera>::Set(this);
  AddEventHandlers();
}

void WinCamera::AddEventHandlers() {
  auto& obs = GameStateObservable::Singleton();
  Listen(obs.Win, &WinCamera::OnWin);
  Listen(obs.Won, &WinCamera::OnWon);
}

void WinCamera::OnWin() {
  essential::Guarded([&] {
    Need(Shared::Singleton(), "Shared").FormatScoreAtRoundEnd(true);
    GameStateInfo::Singleton().LazyUpdate(GameState::Won, cWonDelay);
  });
}

void WinCamera::OnWon() {
  essential::Guarded([&] { GameStateInfo::Singleton().LazyUpdate(GameState::Accomplished, cAccomplishedDelay); });
}

void WinCamera::ChangeToWorking(engine::Vector3 pos) {
  engine::Node& frame = Need(RelativeMotion::Instance(), "RelativeMotion").node();
  node().SetParent(&frame, true);
  // Done after re-parenting, so `pos` is taken as a world position and replaces the one the node
  // kept; its world rotation stays.
  node().SetPosition(pos);
  essential::DelayTimer::Create(cWorkingDelay, engine::Bind(this, &WinCamera::PlayWorking));
}

void WinCamera::PlayWorking() {
  essential::Guarded([&] { Animator->Play(cStateName); });
}

}  // namespace morvik::game
