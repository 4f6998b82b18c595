/*
 * Converts the safe area from pixels into a world rectangle seen by the orthographic main camera,
 * and shifts nodes by the gap between its edges and the view's edges. Awake registers the
 * singleton and measures once; AnchorSafeArea later compares that stored range with the camera's
 * current size, so Init has to run again after the screen or camera changes.
 */
#include "essential/screen/orthographic_world_safe_area.h"

#include "engine/core/screen.h"
#include "engine/render/camera.h"

namespace morvik::essential {

void OrthographicWorldSafeArea::Awake() {
  SingletonBehaviour<OrthographicWorldSafeArea>::Awake();
  Init();
}

void OrthographicWorldSafeArea::Init() { InitOrthographicRange(); }

void OrthographicWorldSafeArea::InitOrthographicRange() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const float screenW = static_cast<float>(engine::Screen::width());
  const float screenH = static_cast<float>(engine::Screen::height());
  if (screenW <= 0 || screenH <= 0) return;  // no screen yet: nothing to measure
  engine::Rect safe = engine::Screen::safeArea();
  engine::Vector3 own = node().position();
  float depth = own.z - camera->node().position().z;
  engine::Vector3 centre =
      camera->ScreenToWorldPoint({safe.x + safe.width * 0.5f, safe.y + safe.height * 0.5f, depth});
  // Puts back the node's own z, so only x and y follow the safe area.
  centre.z = own.z;
  node().SetPosition(centre);
  float size = camera->orthographicSize;
  // The view is 2 * size units high: with size 5 and a safe area covering 90% of the screen
  // height, the range is 9 units high.
  m_OrthographicRange = essential::OrthographicRange(centre, 2 * size * camera->aspect() * (safe.width / screenW),
                                                     2 * size * (safe.height / screenH));
}

// With orthographicSize 5 and r.Top 4.5, the Top preset moves the node by -0.5 plus offset. The
// shift builds on the current position, so repeated calls accumulate; a positive offset points up
// or right whichever edge is chosen.
void TransformEx::AnchorSafeArea(engine::Node* t, SafeAreaAnchorPresets preset, float offset) {
  if (preset == SafeAreaAnchorPresets::None || !t || !t->Alive()) return;
  OrthographicWorldSafeArea* area = OrthographicWorldSafeArea::Singleton();
  engine::Camera* camera = engine::Camera::main();
  if (!area || !camera || !camera->orthographic) return;
  const float s = camera->orthographicSize;
  const float a = camera->aspect();
  const essential::OrthographicRange& r = area->OrthographicRange();
  engine::Vector3 p = t->position();
  switch (preset) {
    case SafeAreaAnchorPresets::Top:
      p.y += (r.Top - s) + offset;
      break;
    case SafeAreaAnchorPresets::Bottom:
      p.y += (r.Bottom + s) + offset;
      break;
    case SafeAreaAnchorPresets::Left:
      p.x += (r.Left + s * a) + offset;
      break;
    case SafeAreaAnchorPresets::Right:
      p.x += (r.Right - s * a) + offset;
      break;
    case SafeAreaAnchorPresets::None:
      break;
  }
  t->SetPosition(p);
}

}  // namespace morvik::essential
