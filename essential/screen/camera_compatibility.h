// Applies the field-of-view rule for narrow phones on the first frame: to a plain camera
// (CameraCompatibilityBehaviour) or to the lens of a virtual camera (VirtualCameraCompatibility).
// Owner: components on a camera's node; they change that camera once and keep nothing.
#pragma once
#include "engine/core/component.h"

namespace morvik::essential {

class CameraCompatibilityBehaviour : public engine::Component {
 public:
  float iPhoneXFOV = 70;  // degrees, vertical field of view on the tall reference phone

  void Start() override;
  // Sets the main camera's (or, without one, this node's camera's) field of view.
  void SetScreenCompatibility();
};

class VirtualCameraCompatibility : public engine::Component {
 public:
  float iPhoneXFOV = 70;  // degrees

  void Start() override;
  // Sets the lens field of view of the virtual camera on this node, if there is one.
  void SetScreenCompatibility();
};

}  // namespace morvik::essential
