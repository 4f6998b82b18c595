#include "essential/input/slide_controls.h"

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

SlideControls::SlideControls() : ControlSet(cDefinition, "SlideMap", "SlideAction", "slide") {}

}  // namespace morvik::essential
