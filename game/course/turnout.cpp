/*
 * Lays a row of arrows from a start point towards a diamond position. Start parks the turnout off
 * the course and creates the arrows as its children, and SetPos later moves it into place and
 * spreads them along the line. Start has to run first: SetPos needs the arrows, and Start would
 * park a turnout that was already placed.
 */
#include "game/course/turnout.h"

#include "essential/analytics.h"
#include "game/course/course_util.h"
#include "game/course/relative_motion.h"
#include "game/rally/scene_instance.h"
#include "game/course/asset_tree.h"
#include "kit/transform/transform_ex.h"

namespace morvik::game {

void PowerboxSpeed::SetTransAngleZ(float angleZ) { kit::TransformEx::SetLocalEulerAngleZ(Trans, angleZ); }

Turnout* Turnout::Instance() { return SceneInstance<Turnout>::Get(); }

void Turnout::Awake() { SceneInstance<Turnout>::Set(this); }

void Turnout::Start() {
  essential::Guarded([&] {
    kit::TransformEx::SetPosZ(&node(), cParkedZ);  // off the course until placed
    mParticles.reserve(cParticleCount);
    for (int i = 0; i < cParticleCount; ++i) {
      engine::Node* arrow =
          InstantiateRequired(engine::Need(AssetTree::Singleton()).PowerboxSpeedTemplate, &node(), false, "PowerboxSpeedTemplate");
      mParticles.emplace_back(arrow->GetComponent<PowerboxSpeed>());
    }
  });
}

void Turnout::SetPos(engine::Vector3 start, engine::Vector3 diamondRatioPos) {
  essential::Guarded([&] {
    RelativeMotion& frame = Need(RelativeMotion::Instance(), "RelativeMotion");
    // Kept in the moving frame's local space, so the point stays fixed relative to that frame as
    // it moves.
    LocalDiamondRatioPos = frame.node().InverseTransformPoint(diamondRatioPos);
    node().SetPosition(start);
    const float distance = engine::math::Distance(start, diamondRatioPos);
    const engine::Vector3 u =
        distance <= 0.00001f ? engine::Vector3{0, 0, 0} : (diamondRatioPos - start) / distance;
    // Dividing by the count and not by count - 1 leaves the last arrow a step short of the end: 4
    // arrows over 8 units stand at 0, 2, 4 and 6 before the boundary offsets.
    const float step = distance / static_cast<float>(cParticleCount);
    const float tilt = start.y < diamondRatioPos.y ? cArrowTilt : -cArrowTilt;
    for (int i = 0; i < cParticleCount; ++i) {
      float d = step * static_cast<float>(i);
      if (i == 0) d += cBoundaryOffset;
      if (i == cParticleCount - 1) d -= cBoundaryOffset;
      PowerboxSpeed& arrow = *mParticles.at(static_cast<std::size_t>(i));
      engine::Node& n = arrow.node();
      n.SetPosition(start + u * d);
      n.LookAt(diamondRatioPos, engine::math::kUp);
      // Must follow LookAt, which sets the whole rotation; this clears only the local yaw, and the
      // tilt goes to the arrow's Trans node.
      kit::TransformEx::SetLocalEulerAngleY(&n, 0);
      arrow.SetTransAngleZ(tilt);
    }
  });
}

}  // namespace morvik::game
