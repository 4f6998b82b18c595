// Cameras: a perspective or orthographic view of the world, its viewport on the screen, and the
// conversions between world, viewport (0..1) and screen points (pixels, origin bottom-left).
// Owner: a component on its node; the node's world pose is the camera's pose (scale ignored).
// Camera space is left-handed like the world: x right, y up, z forward (depth in world units).
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/screen.h"
#include "engine/math/math.h"
#include "engine/render/ray.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  bool orthographic = false;
  float fieldOfView = 60;       // vertical, degrees (perspective)
  float orthographicSize = 5;   // half the view's height, world units (orthographic)
  float nearClipPlane = 0.3f;   // world units
  float farClipPlane = 1000;    // world units
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  float depth = 0;                 // cameras draw in increasing depth
  Rect rect{0, 0, 1, 1};           // viewport as fractions of the screen
  uint32_t cullingMask = 0xffffffffu;  // bit n draws nodes on layer n

  // The active, enabled camera tagged "MainCamera"; without one, the first active enabled
  // camera; null when there is no camera at all.
  static Camera* main();
  // Every active, enabled camera, in drawing order (depth, then creation).
  static std::vector<Camera*> allCameras();

  // The viewport in screen pixels, from rect and the screen size.
  Rect pixelRect() const;
  float pixelWidth() const { return pixelRect().width; }
  float pixelHeight() const { return pixelRect().height; }
  // Width over height of the viewport, unless set explicitly.
  float aspect() const;
  void SetAspect(float aspect) { aspect_override_ = aspect; }
  void ResetAspect() { aspect_override_.reset(); }

  Matrix4 worldToCameraMatrix() const;
  Matrix4 cameraToWorldMatrix() const;
  // Camera space to clip space (OpenGL clip: depth -1 at the near plane, +1 at the far plane).
  Matrix4 projectionMatrix() const;

  // x, y in pixels; z is the depth in front of the camera in world units.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // x, y in 0..1 across the viewport; z as above.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  // The mapping behind WorldToScreenPoint, worked out once to map many points under one pose:
  // it gives the camera's own result, bit for bit, until the camera or the screen changes.
  struct ScreenMapping {
    Matrix4 worldToCamera;
    Matrix4 projection;
    Rect pixels;
    Vector3 WorldToScreenPoint(Vector3 world) const;
  };
  ScreenMapping screenMapping() const;
  // Inverse conversions: z is the depth in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // From the near plane through the point; unit direction.
  Ray ScreenPointToRay(Vector2 screen) const;
  Ray ViewportPointToRay(Vector2 viewport) const;

  // A cut the scene asks for: the view may change at once (measures of camera motion do not
  // count the change between the frames around it as a jump).
  void MarkCut() { ++cuts_; }
  uint64_t cuts() const { return cuts_; }

 private:
  std::optional<float> aspect_override_;
  uint64_t cuts_ = 0;
};

}  // namespace engine
