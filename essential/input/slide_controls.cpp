/*
 * Supplies the slide action's definition and binds the typed map view to it. The constructor has
 * the base class build the asset, then looks up the map and action in it and keeps them in
 * m_Slide. SlideMapActions holds just a pointer to its SlideControls, so it is cheap to create but
 * must not outlive it.
 */
#include "essential/input/slide_controls.h"

#include "engine/core/object.h"

namespace morvik::essential {

// The strings here are keys used elsewhere: the map and action names are looked up by the
// constructor, "SlideInput" must be a registered composite, and "PC" and "Mobile" are the names
// the scheme getters search for. Each composite entry is followed by its contact and position
// parts, and the parts' groups tie them to a scheme's bindingGroup.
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

SlideControls::SlideControls() : ControlSet(cDefinition) { m_Slide.Find(*asset, "SlideMap", "SlideAction"); }

// m_Slide was filled from the asset, so it is cleared before the base class destroys that asset.
void SlideControls::Dispose() {
  m_Slide.Clear();
  ControlSet::Dispose();
}

engine::input::InputAction* SlideControls::SlideMapActions::SlideAction() const { return m_Wrapper->m_Slide.Action(); }
engine::input::InputActionMap* SlideControls::SlideMapActions::Get() const { return m_Wrapper->m_Slide.Map(); }

void SlideControls::SlideMapActions::SetCallbacks(ISlideMapActions* instance) {
  m_Wrapper->m_Slide.SetCallbacks(instance, &ISlideMapActions::OnSlideAction);
}

}  // namespace morvik::essential
