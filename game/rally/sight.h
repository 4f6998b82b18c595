// The racket's aiming point: a marker on the node around which the sight sphere lies.
// Owner: a component on the aiming-point node of the racket template; it holds nothing.
#pragma once
#include "engine/core/component.h"

namespace morvik::game {

class Sight : public engine::Component {
 public:
  // Height of the aiming point above the racket's base, world units.
  static constexpr float cCenterHeight = 2.0f;
};

}  // namespace morvik::game
