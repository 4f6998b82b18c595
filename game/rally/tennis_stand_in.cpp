#include "game/rally/tennis_stand_in.h"

#include "game/rally/scene_instance.h"

namespace morvik::game {

TennisStandIn* TennisStandIn::Instance() { return SceneInstance<TennisStandIn>::Get(); }
void TennisStandIn::Awake() { SceneInstance<TennisStandIn>::Set(this); }
void TennisStandIn::Init(engine::Node* tennisTrans) { RealBodyTrans = tennisTrans; }

}  // namespace morvik::game
