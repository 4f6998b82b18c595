// The slide control set: the "SlideControls" action definition (map "SlideMap", Value action
// "SlideAction" fed by two SlideInput composites, one for the mouse and one for the touch screen)
// with typed access to it. Owner: one per SlideManager; it owns its action set (see ControlSet).
#pragma once
#include "engine/input/input_action.h"
#include "essential/input/control_set.h"

namespace morvik::essential {

class ISlideMapActions {
 public:
  virtual ~ISlideMapActions() = default;
  virtual void OnSlideAction(const engine::input::CallbackContext& context) = 0;
};

class SlideControls : public ControlSet {
 public:
  static const char* const cDefinition;  // the action definition, JSON

  // Builds the action set; throws InputDefinitionError when the "SlideInput" composite is not
  // registered or "SlideMap" or "SlideAction" is missing.
  SlideControls();

  // A view of "SlideMap".
  class SlideMapActions : public MapActions<ISlideMapActions, &ISlideMapActions::OnSlideAction> {
   public:
    using MapActions::MapActions;
    engine::input::InputAction* SlideAction() const { return Action(); }
  };
  SlideMapActions SlideMap() { return SlideMapActions(this); }
};

}  // namespace morvik::essential
