#include "essential/input/tap_controls.h"

#include "engine/core/object.h"

namespace morvik::essential {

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

TapControls::TapControls() : ControlSet(cDefinition) {
  m_TapMap = asset->FindActionMap("TapMap", true);
  m_TapMap_TapAction = m_TapMap->FindAction("TapAction", true);
}

void TapControls::Dispose() {
  m_TapMap = nullptr;
  m_TapMap_TapAction = nullptr;
  m_TapMapActionsCallbacks.Release();
  m_TapMapActionsCallbackInterface = nullptr;
  ControlSet::Dispose();
}

engine::input::InputAction* TapControls::TapMapActions::TapAction() const {
  if (!m_Wrapper->m_TapMap_TapAction) throw engine::MissingReferenceError("The tap controls have been disposed.");
  return m_Wrapper->m_TapMap_TapAction;
}

engine::input::InputActionMap* TapControls::TapMapActions::Get() const {
  if (!m_Wrapper->m_TapMap) throw engine::MissingReferenceError("The tap controls have been disposed.");
  return m_Wrapper->m_TapMap;
}

void TapControls::TapMapActions::SetCallbacks(ITapMapActions* instance) {
  auto* action = TapAction();
  m_Wrapper->m_TapMapActionsCallbacks.Release();
  m_Wrapper->m_TapMapActionsCallbackInterface = instance;
  if (!instance) return;
  for (auto* phase : {&action->started, &action->performed, &action->canceled})
    m_Wrapper->m_TapMapActionsCallbacks.Add(phase->Connect(instance, &ITapMapActions::OnTapAction));
}

}  // namespace morvik::essential
