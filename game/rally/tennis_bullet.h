// A marker for ball-shaped projectiles, named by their physics layer.
// Owner: a component on its node; it holds nothing.
#pragma once
#include "engine/core/component.h"

namespace morvik::game {

class TennisBullet : public engine::Component {
 public:
  static constexpr const char* cLayr = "TennisBullet";
};

}  // namespace morvik::game
