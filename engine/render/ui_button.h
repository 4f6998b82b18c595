// A clickable user-interface button: a screen rectangle and a click event.
// Owner: a component on its node; onClick handlers are bound to their owners.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/screen.h"
#include "engine/event/signal.h"

namespace engine {

class Button : public Component {
 public:
  Signal<Button> onClick;
  bool interactable = true;
  bool consumesPointer = false;  // a press on it is not passed on to the game's pointer input
  Rect rect{0, 0, 0, 0};  // screen pixels, origin bottom-left; empty = whole screen

  // Clicks when shown and interactable; returns whether it did.
  bool Click();
  bool Contains(float x, float y) const;
  // The shown button on a node of this name, if any.
  static Button* FindShown(const std::string& nodeName);
};

}  // namespace engine
