/*
 * Acts only in the Body stage call, writing each frozen axis straight into the raw position;
 * unfrozen axes, and calls for other stages, leave the state as it was.
 */
#include "game/cameras/camera_position_constraint.h"

namespace morvik::game {

void CameraPositionConstraint::PostPipelineStageCallback(engine::rig::VirtualCamera& /*vcam*/,
                                                         engine::rig::CameraStage stage,
                                                         engine::rig::CameraState& state, float /*deltaTime*/) {
  if (!FreezeX && !FreezeY && !FreezeZ) return;
  if (!enabled() || stage != engine::rig::CameraStage::Body) return;
  if (FreezeX) state.RawPosition.x = X;
  if (FreezeY) state.RawPosition.y = Y;
  if (FreezeZ) state.RawPosition.z = Z;
}

}  // namespace morvik::game
