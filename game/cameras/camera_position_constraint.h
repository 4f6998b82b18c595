// A virtual-camera extension that pins chosen axes of the camera's position to fixed values after
// the body stage has placed it.
// Owner: a component on the virtual camera's node; it holds only its own settings.
#pragma once
#include "engine/camera_rig/virtual_camera.h"

namespace morvik::game {

class CameraPositionConstraint : public engine::rig::VirtualCameraExtension {
 public:
  bool FreezeX = false;
  float X = 0;  // world units
  bool FreezeY = false;
  float Y = 0;
  bool FreezeZ = false;
  float Z = 0;

  void PostPipelineStageCallback(engine::rig::VirtualCamera& vcam, engine::rig::CameraStage stage,
                                 engine::rig::CameraState& state, float deltaTime) override;
};

}  // namespace morvik::game
