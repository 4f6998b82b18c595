/*
 * Leans a node about its own x axis, on top of the rotation captured in Awake; an angle set
 * earlier is stored and applied then.
 */
#include "game/rally/bend_modifier.h"

#include "engine/core/node.h"

namespace morvik::game {

void BendModifier::Awake() {
  m_BaseRotation = node().localRotation();
  m_HasBase = true;
  Apply();
}

void BendModifier::SetAngle(float degrees) {
  m_Angle = degrees;
  Apply();
}

void BendModifier::Apply() {
  if (!m_HasBase || !nodePtr()) return;
  node().SetLocalRotation(m_BaseRotation * engine::math::AngleAxis(m_Angle, engine::math::kRight));
}

}  // namespace morvik::game
