#include "game/rally/rackets.h"

#include "game/rally/racket.h"
#include "game/rally/scene_instance.h"

namespace morvik::game {

Rackets* Rackets::Instance() { return SceneInstance<Rackets>::Get(); }
int Rackets::GetRacketCount(float) { return 0; }
Rackets::ResponseMode Rackets::GetResponseMode() { return ResponseMode::None; }
void Rackets::Awake() { SceneInstance<Rackets>::Set(this); }
void Rackets::Start() {}
void Rackets::OnDestroy() {}
void Rackets::AddEventHandlers() {}
void Rackets::RemoveEventHandlers() {}
void Rackets::OnReady() {}
void Rackets::OnTapped() {}
void Rackets::OnRacketArrived() {}
engine::Routine Rackets::LayRackets(int) { co_return; }
void Rackets::InitWorkingRacket() {}
void Rackets::Toss() {}
void Rackets::AdvanceWorkingRacket() {}
void Rackets::Trim(int) {}
void Rackets::TurnCamera() {}
int Rackets::IndexOf(const Racket*) const { return -1; }

}  // namespace morvik::game
