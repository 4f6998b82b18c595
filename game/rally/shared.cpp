#include "game/rally/shared.h"

namespace morvik::game {

Shared::Shared() : shaderKeywordPrefix_BendType(engine::kBendKeywordPrefix) {}
void Shared::Start() {}
void Shared::ResetScore() { m_TotalScoreOnRoad = m_TotalScoreOnPlatform = 0; }
void Shared::FormatScore() {}
void Shared::FormatScoreAtRoundEnd(bool) { FormatScore(); }
int32_t Shared::ToPercent(int32_t, int32_t) { return 0; }
bool Shared::IsEnterBounceDistance(bool, bool) { return false; }
bool Shared::CanConcave(const PrizeTrajectoryList*) { return false; }
PrizeTrajectory* Shared::GetTurnoutDiamondTrajecrtory(const PrizeTrajectoryList*) { return nullptr; }
void Shared::ChangeBendType(const std::vector<std::shared_ptr<engine::Material>>&, int) {}
void Shared::SetMaterialBendSettings(engine::Material*, int) {}
void Shared::UpdateMaterialKeyWords(engine::Material*, int) {}
std::string Shared::GetKeywordName(int) const { return shaderKeywordPrefix_BendType; }

}  // namespace morvik::game
