/*
 * Click raises the event only for an active, enabled and interactable button, while the hit test
 * and the lookup by node name ignore interactable, so a button they accept may still refuse the
 * click.
 */
#include "engine/render/ui_button.h"

#include "engine/core/node.h"
#include "engine/core/world.h"

namespace engine {

bool Button::Click() {
  if (!isActiveAndEnabled() || !interactable) return false;
  onClick.Raise();
  return true;
}

bool Button::Contains(float x, float y) const {
  if (rect.width <= 0 || rect.height <= 0) return true;
  return x >= rect.x && x <= rect.xMax() && y >= rect.y && y <= rect.yMax();
}

Button* Button::FindShown(const std::string& nodeName) {
  for (auto* b : World::Current().FindObjectsOfType<Button>(false))
    if (b->node().name() == nodeName && b->isActiveAndEnabled()) return b;
  return nullptr;
}

}  // namespace engine
