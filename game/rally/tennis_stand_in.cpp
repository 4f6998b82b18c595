/*
 * Registers itself for the scene and, in Init, hands the ball's node and RelativeMotion's node to
 * a relative-rest helper, so a RelativeMotion must exist before Init is called.
 */
#include "game/rally/tennis_stand_in.h"

#include "engine/core/node.h"
#include "game/course/relative_motion.h"
#include "game/rally/scene_instance.h"

namespace morvik::game {

TennisStandIn* TennisStandIn::Instance() { return SceneInstance<TennisStandIn>::Get(); }
void TennisStandIn::Awake() { SceneInstance<TennisStandIn>::Set(this); }

void TennisStandIn::Init(engine::Node* tennisTrans) {
  RealBodyTrans = tennisTrans;
  engine::Node& frame = Need(RelativeMotion::Instance(), "RelativeMotion").node();
  RelativeRest = kit::RelativeRestBehavirour::Create(tennisTrans, &frame, false, &node());
}

}  // namespace morvik::game
