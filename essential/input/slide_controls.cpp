#include "essential/input/slide_controls.h"

#include "engine/core/object.h"

namespace morvik::essential {

const char* const SlideControls::cDefinition = R"({
  "name": "SlideControls",
  "maps": [
    {
      "name": "SlideMap",
      "actions": [
        {"name": "SlideAction", "type": "Value", "expectedControlType": "", "processors": "", "interactions": ""}
      ],
      "bindings": [
        {"name": "Mouse", "path": "SlideInput", "groups": "", "action": "SlideAction",
         "isComposite": true, "isPartOfComposite": false},
        {"name": "contact", "path": "<Mouse>/leftButton", "groups": "PC", "action": "SlideAction",
         "isComposite": false, "isPartOfComposite": true},
        {"name": "position", "path": "<Mouse>/position", "groups": "PC", "action": "SlideAction",
         "isComposite": false, "isPartOfComposite": true},
        {"name": "Touch", "path": "SlideInput", "groups": "", "action": "SlideAction",
         "isComposite": true, "isPartOfComposite": false},
        {"name": "contact", "path": "<Touchscreen>/primaryTouch/press", "groups": "Mobile", "action": "SlideAction",
         "isComposite": false, "isPartOfComposite": true},
        {"name": "position", "path": "<Touchscreen>/position", "groups": "Mobile", "action": "SlideAction",
         "isComposite": false, "isPartOfComposite": true}
      ]
    }
  ],
  "controlSchemes": [
    {"name": "PC", "bindingGroup": "PC", "devices": [{"devicePath": "<Mouse>", "isOptional": false}]},
    {"name": "Mobile", "bindingGroup": "Mobile", "devices": [{"devicePath": "<Touchscreen>", "isOptional": false}]}
  ]
})";

SlideControls::SlideControls() : ControlSet(cDefinition) {
  m_SlideMap = asset->FindActionMap("SlideMap", true);
  m_SlideMap_SlideAction = m_SlideMap->FindAction("SlideAction", true);
}

void SlideControls::Dispose() {
  m_SlideMap = nullptr;
  m_SlideMap_SlideAction = nullptr;
  m_SlideMapActionsCallbacks.Release();
  m_SlideMapActionsCallbackInterface = nullptr;
  ControlSet::Dispose();
}

engine::input::InputAction* SlideControls::SlideMapActions::SlideAction() const {
  if (!m_Wrapper->m_SlideMap_SlideAction) throw engine::MissingReferenceError("The slide controls have been disposed.");
  return m_Wrapper->m_SlideMap_SlideAction;
}

engine::input::InputActionMap* SlideControls::SlideMapActions::Get() const {
  if (!m_Wrapper->m_SlideMap) throw engine::MissingReferenceError("The slide controls have been disposed.");
  return m_Wrapper->m_SlideMap;
}

void SlideControls::SlideMapActions::SetCallbacks(ISlideMapActions* instance) {
  auto* action = SlideAction();
  m_Wrapper->m_SlideMapActionsCallbacks.Release();
  m_Wrapper->m_SlideMapActionsCallbackInterface = instance;
  if (!instance) return;
  for (auto* phase : {&action->started, &action->performed, &action->canceled})
    m_Wrapper->m_SlideMapActionsCallbacks.Add(phase->Connect(instance, &ISlideMapActions::OnSlideAction));
}

}  // namespace morvik::essential
