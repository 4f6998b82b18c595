// Camera movement: moves and turns a camera node through configured stages on request.
// Owner: a component on the camera's node; it owns the sequence in progress.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace morvik::kit {

struct CameraMovementStage {
  float Duration = 0;                  // seconds
  engine::Vector3 Position{0, 0, 0};   // local position at the end of the stage
  engine::Vector3 Rotation{0, 0, 0};   // local Euler angles at the end, degrees
  engine::tween::Ease Ease = engine::tween::Ease::Linear;

  CameraMovementStage() = default;
  explicit CameraMovementStage(float duration) : Duration(duration) {}
};

class CameraMovementTween : public engine::Component {
 public:
  std::vector<CameraMovementStage> Stages{CameraMovementStage(1.2f)};
  engine::tween::SequenceRef m_Sequence;  // the movement in progress, or none

  // The last created component (empty once it is destroyed).
  static CameraMovementTween* Instance();

  void Awake() override;
  // Moves and turns the node to stage `stageIndex` over its duration; a movement already in
  // progress is not stopped first. A bad index is reported to the analytics SDK.
  void Move(int stageIndex);
  // Kills the movement in progress without completing it.
  void StopMove();
};

}  // namespace morvik::kit
