// The turnout: a switch-rail marker on the ball's arc with four arrows pointing to the diamond
// arc, and the switch target in the moving frame. Owner: a component on its node; the arrows are
// its children, held by handle.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "engine/math/math.h"

namespace morvik::game {

// One arrow; Trans carries its visual tilt.
class PowerboxSpeed : public engine::Component {
 public:
  engine::Ref<engine::Node> Trans;  // set by the template

  void SetTransAngleZ(float angleZ);
};

class Turnout : public engine::Component {
 public:
  static constexpr int cParticleCount = 4;
  static constexpr float cBoundaryOffset = 0.01f;  // inset of the first and last arrow
  static constexpr float cParkedZ = -10.0f;        // world z until first placed
  static constexpr float cArrowTilt = 45.0f;       // degrees

  static Turnout* Instance();

  // The switch target, in the local frame of the RelativeMotion node.
  engine::Vector3 LocalDiamondRatioPos{0, 0, 0};
  std::vector<engine::Ref<PowerboxSpeed>, engine::pool::Allocator<engine::Ref<PowerboxSpeed>>> mParticles;

  // Places the marker at `start` with its arrows towards `diamondRatioPos` (world points).
  void SetPos(engine::Vector3 start, engine::Vector3 diamondRatioPos);

  void Awake() override;
  void Start() override;
};

}  // namespace morvik::game
