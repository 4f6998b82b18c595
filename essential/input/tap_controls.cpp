#include "essential/input/tap_controls.h"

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

TapControls::TapControls() : ControlSet(cDefinition, "TapMap", "TapAction", "tap") {}

}  // namespace morvik::essential
