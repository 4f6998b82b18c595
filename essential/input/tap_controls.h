// The tap control set: the "TapControls" action definition (map "TapMap", Button action
// "TapAction" bound to the mouse's and the touch screen's press) with typed access to it.
// Owner: one per TapManager; it owns its action set (see ControlSet).
#pragma once
#include "engine/input/input_action.h"
#include "essential/input/control_set.h"

namespace morvik::essential {

class ITapMapActions {
 public:
  virtual ~ITapMapActions() = default;
  virtual void OnTapAction(const engine::input::CallbackContext& context) = 0;
};

class TapControls : public ControlSet {
 public:
  static const char* const cDefinition;  // the action definition, JSON

  // Builds the action set; throws InputDefinitionError when "TapMap" or "TapAction" is missing.
  TapControls();

  // A view of "TapMap".
  class TapMapActions : public MapActions<ITapMapActions, &ITapMapActions::OnTapAction> {
   public:
    using MapActions::MapActions;
    engine::input::InputAction* TapAction() const { return Action(); }
  };
  TapMapActions TapMap() { return TapMapActions(this); }
};

}  // namespace morvik::essential
