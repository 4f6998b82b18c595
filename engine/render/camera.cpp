/*
 * Builds a camera's view and projection matrices from its node's pose and its own fields, and
 * carries points between world, viewport and screen space with them. The way out runs through
 * camera space, clip space and viewport fractions to pixels. The way back scales by the field of
 * view or orthographic size instead of inverting the projection. Matrices are worked out afresh on
 * each call, so callers mapping many points should hold a ScreenMapping.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/node.h"
#include "engine/core/world.h"

namespace engine {

Camera* Camera::main() {
  World* w = World::CurrentOrNull();
  if (!w) return nullptr;
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  w->ForEachObjectOfType<Camera>([&](Camera* c) {
    if (!c->isActiveAndEnabled()) return false;
    if (c->node().tag() == "MainCamera") tagged = c;
    if (!first) first = c;
    return tagged != nullptr;
  });
  return tagged ? tagged : first;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  World* w = World::CurrentOrNull();
  if (!w) return out;
  for (Camera* c : w->FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // The stable sort keeps cameras of equal depth in the order the World listed them.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

Rect Camera::pixelRect() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
  // The edges are clamped, not the size: x = -0.25 with width 1 leaves 0 to 0.75, three quarters
  // of the screen.
  float x1 = std::clamp(rect.x + rect.width, 0.f, 1.f), y1 = std::clamp(rect.y + rect.height, 0.f, 1.f);
  return {x0 * w, y0 * h, std::max(0.f, x1 - x0) * w, std::max(0.f, y1 - y0) * h};
}

float Camera::aspect() const {
  if (aspect_override_) return *aspect_override_;
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.f;
}

Matrix4 Camera::cameraToWorldMatrix() const {
  Matrix4 m = glm::mat4_cast(node().rotation());
  m[3] = Vector4(node().position(), 1);
  return m;
}

Matrix4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

Matrix4 Camera::projectionMatrix() const {
  float a = aspect();
  // A near plane at zero would flatten perspective depth, and a far plane equal to the near one
  // would divide by zero.
  float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    float s = orthographicSize;
    return glm::orthoLH_NO(-s * a, s * a, -s, s, n, f);
  }
  return glm::perspectiveLH_NO(std::clamp(fieldOfView, 1e-3f, 179.f) * math::kDeg2Rad, a, n, f);
}

namespace {
Vector3 WorldToViewport(const Matrix4& worldToCamera, const Matrix4& projection, Vector3 world) {
  Vector4 v = worldToCamera * Vector4(world, 1);
  Vector4 clip = projection * v;
  // In perspective w is the depth, so a point level with the eye would divide by zero. Points
  // behind the camera keep their negative w, which mirrors x and y; callers must check z before
  // using them.
  float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, v.z};
}

Vector3 ViewportToScreen(const Rect& r, Vector3 v) { return {r.x + v.x * r.width, r.y + v.y * r.height, v.z}; }
}  // namespace

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  return WorldToViewport(worldToCameraMatrix(), projectionMatrix(), world);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return screenMapping().WorldToScreenPoint(world); }

Camera::ScreenMapping Camera::screenMapping() const {
  return {worldToCameraMatrix(), projectionMatrix(), pixelRect()};
}

Vector3 Camera::ScreenMapping::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreen(pixels, WorldToViewport(worldToCamera, projection, world));
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const { return ViewportToScreen(pixelRect(), v); }

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  Rect r = pixelRect();
  return {r.width > 0 ? (s.x - r.x) / r.width : 0.f, r.height > 0 ? (s.y - r.y) / r.height : 0.f, s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
  // Half the view's height at this depth: 60 degrees at depth 10 gives 10 * tan(30) = 5.77, while
  // an orthographic view has the same height at every depth.
  float halfH = orthographic ? orthographicSize : v.z * std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
  Vector3 local{nx * halfH * aspect(), ny * halfH, v.z};
  return Vector3(cameraToWorldMatrix() * Vector4(local, 1));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(Vector2 v) const {
  Vector3 nearPoint = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
  if (orthographic) return Ray(nearPoint, node().forward());
  // A second point one unit deeper at the same viewport position; the difference between the two
  // follows the line of sight.
  Vector3 farPoint = ViewportToWorldPoint({v.x, v.y, nearClipPlane + 1});
  return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector2 s) const {
  Vector3 v = ScreenToViewportPoint({s.x, s.y, 0});
  return ViewportPointToRay({v.x, v.y});
}

}  // namespace engine
