// A bend effect on a model: the model leans by `angle` degrees about its node's x axis, on top
// of its authored rotation. A racket is authored bent and straightens by tweening the angle to 0.
// Owner: a component on the model node; it owns only its values.
#pragma once
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace morvik::game {

class BendModifier : public engine::Component {
 public:
  float Angle() const { return m_Angle; }
  // Degrees; applied to the node at once.
  void SetAngle(float degrees);

  void Awake() override;

 private:
  void Apply();
  float m_Angle = 0;
  engine::Quaternion m_BaseRotation{1, 0, 0, 0};
  bool m_HasBase = false;
};

}  // namespace morvik::game
