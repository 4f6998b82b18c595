#include "game/rally/tennis_trajectory.h"

#include "game/rally/scene_instance.h"

namespace morvik::game {

TennisTrajectory* TennisTrajectory::Instance() { return SceneInstance<TennisTrajectory>::Get(); }
void TennisTrajectory::MoveOnTrajectory(engine::Vector3, float) {}
void TennisTrajectory::StopMove() {}
float TennisTrajectory::GetDuration() const { return 0; }
float TennisTrajectory::GetTotalDistance() const { return 0; }
float TennisTrajectory::GetCursorDistance() const { return mDefaultCursorDistance; }
void TennisTrajectory::Concave() {}
bool TennisTrajectory::CanTurnout() const { return false; }
void TennisTrajectory::SwitchRail() {}
void TennisTrajectory::LazyCreateTurnout(const PrizeTrajectoryList*) {}
void TennisTrajectory::LazyShowDiamondsOnPlatforms(float) {}
void TennisTrajectory::Awake() { SceneInstance<TennisTrajectory>::Set(this); }
void TennisTrajectory::OnDestroy() {}
void TennisTrajectory::Move(float) {}
void TennisTrajectory::OnCompleted() {}
void TennisTrajectory::CreateTurnout(PrizeTrajectoryList) {}
engine::Routine TennisTrajectory::LayDiamonds(float) { co_return; }

}  // namespace morvik::game
