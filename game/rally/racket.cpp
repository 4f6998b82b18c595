#include "game/rally/racket.h"

namespace morvik::game {

float Racket::GetDeviationRatio(const Racket*, engine::Vector3) { return 0; }
float Racket::GetSightRangeRadius() const { return 0; }
bool Racket::IsInSightSphere(const engine::Node*) const { return false; }
bool Racket::IsEnterBounceDistance(bool isFirst) const { return Shared::IsEnterBounceDistance(m_IsBounced, isFirst); }
void Racket::BounceTennis() {}
void Racket::SetWorking() {}
void Racket::ShowConcaveJumpSphere() {}
void Racket::BeforehandShowTorusStars() {}
void Racket::ShowTorusStars() {}
void Racket::Start() {}
void Racket::OnDestroy() {}
engine::Vector3 Racket::SightPosition() const { return {}; }

}  // namespace morvik::game
