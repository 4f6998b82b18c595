/*
 * Fits the field of view to the screen at Start, for a plain camera or a virtual one. Both
 * components pass iPhoneXFOV and the shared standard angle to ScreenCompatibility::GetFOV, inside
 * GuardedToSdk; where no camera is found, nothing changes.
 */
#include "essential/screen/camera_compatibility.h"

#include "engine/camera_rig/virtual_camera.h"
#include "engine/render/camera.h"
#include "essential/analytics.h"
#include "essential/screen/screen_compatibility.h"

namespace morvik::essential {

namespace {
constexpr float cStandardFOV = 60;  // degrees on 9:16 screens and wider
}

void CameraCompatibilityBehaviour::Start() { SetScreenCompatibility(); }

void CameraCompatibilityBehaviour::SetScreenCompatibility() {
  GuardedToSdk([&] {
    engine::Camera* camera = engine::Camera::main();
    // The node's own camera is only a fallback: when a main camera exists, that one is changed,
    // even if this node carries another.
    if (!camera) camera = GetComponent<engine::Camera>();
    if (camera) camera->fieldOfView = ScreenCompatibility::GetFOV(iPhoneXFOV, cStandardFOV);
  });
}

void VirtualCameraCompatibility::Start() { SetScreenCompatibility(); }

// Looks only on its own node, with no fallback to another virtual camera.
void VirtualCameraCompatibility::SetScreenCompatibility() {
  GuardedToSdk([&] {
    if (auto* vcam = GetComponent<engine::rig::VirtualCamera>())
      vcam->m_Lens.FieldOfView = ScreenCompatibility::GetFOV(iPhoneXFOV, cStandardFOV);
  });
}

}  // namespace morvik::essential
