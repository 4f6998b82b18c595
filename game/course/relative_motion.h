// The scene's shared moving frame: jump spheres, platform diamonds, the win camera and the ball
// live under its node. Owner: a component on that node; Instance() holds a handle only.
#pragma once
#include "engine/core/component.h"

namespace morvik::game {

class RelativeMotion : public engine::Component {
 public:
  // The moving frame of the current scene (the last created); none once it is destroyed.
  static RelativeMotion* Instance();

  void Awake() override;
};

}  // namespace morvik::game
