/*
 * Supplies the tap action's definition and typed access to its map. The base class builds the
 * asset from the text, and m_Tap then holds the map and action found in it, which the view methods
 * return.
 */
#include "essential/input/tap_controls.h"

#include "engine/core/object.h"

namespace morvik::essential {

// "TapMap" and "TapAction" must match the constructor's lookup, and the scheme names must match
// those the scheme getters ask for. These are plain bindings without a composite, so either
// device's press drives the action directly.
const char* const TapControls::cDefinition = R"({
  "name": "TapControls",
  "maps": [
    {
      "name": "TapMap",
      "actions": [
        {"name": "TapAction", "type": "Button", "expectedControlType": "Button", "processors": "", "interactions": ""}
      ],
      "bindings": [
        {"name": "", "path": "<Mouse>/press", "groups": "PC", "action": "TapAction",
         "isComposite": false, "isPartOfComposite": false},
        {"name": "", "path": "<Touchscreen>/press", "groups": "Mobile", "action": "TapAction",
         "isComposite": false, "isPartOfComposite": false}
      ]
    }
  ],
  "controlSchemes": [
    {"name": "PC", "bindingGroup": "PC", "devices": [{"devicePath": "<Mouse>", "isOptional": false}]},
    {"name": "Mobile", "bindingGroup": "Mobile", "devices": [{"devicePath": "<Touchscreen>", "isOptional": false}]}
  ]
})";

TapControls::TapControls() : ControlSet(cDefinition) { m_Tap.Find(*asset, "TapMap", "TapAction"); }

// Clears m_Tap first, because what it found belongs to the asset destroyed by the base call.
void TapControls::Dispose() {
  m_Tap.Clear();
  ControlSet::Dispose();
}

engine::input::InputAction* TapControls::TapMapActions::TapAction() const { return m_Wrapper->m_Tap.Action(); }
engine::input::InputActionMap* TapControls::TapMapActions::Get() const { return m_Wrapper->m_Tap.Map(); }

void TapControls::TapMapActions::SetCallbacks(ITapMapActions* instance) {
  m_Wrapper->m_Tap.SetCallbacks(instance, &ITapMapActions::OnTapAction);
}

}  // namespace morvik::essential
