// A stand-in for the ball that keeps it at rest inside the course's moving frame.
// Owner: a component on its own node; it owns the relative-rest helper it creates there and
// refers to the real ball by handle.
#pragma once
#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "kit/motion/relative_rest.h"

namespace morvik::game {

class TennisStandIn : public engine::Component {
 public:
  // The last stand-in created; null when there is none.
  static TennisStandIn* Instance();

  engine::Ref<engine::Node> RealBodyTrans;
  engine::Ref<kit::RelativeRestBehavirour> RelativeRest;

  void Awake() override;
  // Keeps `tennisTrans` at rest against RelativeMotion's node, without rotation.
  void Init(engine::Node* tennisTrans);
};

}  // namespace morvik::game
