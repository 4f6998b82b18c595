// Input actions built from JSON definitions: an action set (asset) of action maps, each with its
// actions and the bindings that tie them to device controls or to composites, plus control
// schemes. Owner: the asset owns its maps, a map its actions and bindings, an action the
// composite instances of its bindings; the action events own their handlers.
//
// Definition format (every key not marked optional is required):
//   { "name": "TapControls",
//     "maps": [ { "name": "TapMap",
//                 "actions": [ { "name": "TapAction", "type": "Button" | "Value",
//                                "expectedControlType": "Button" (optional: "", "Button", "Vector2"),
//                                "processors": "" (optional), "interactions": "" (optional) } ],
//                 "bindings": [ { "name": "" (optional), "path": "<Mouse>/press",
//                                 "groups": "PC" (optional, ';'-separated), "action": "TapAction",
//                                 "isComposite": false (optional), "isPartOfComposite": false (optional) } ] } ],
//     "controlSchemes": [ { "name": "PC", "bindingGroup": "PC",            (optional list)
//                           "devices": [ { "devicePath": "<Mouse>", "isOptional": false } ] } ] }
// A composite binding has "isComposite": true and the registered composite name as its path; the
// bindings after it with "isPartOfComposite": true are its parts, named by part ("contact"). A
// part's action may be left out (it is the composite's).
//
// Notifications: a Button action raises started and performed when a bound button crosses into
// the pressed state, and canceled when no bound button is pressed any more. A Value action raises
// started on leaving rest, performed for each change of its value, and canceled on returning to
// rest (every bound control reads zero). Disabling an action that is in progress raises canceled.
#pragma once
#include <any>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/event/signal.h"
#include "engine/input/control.h"
#include "engine/input/input_composite.h"

namespace engine::input {

// A definition that cannot be built, or a lookup of a map or action that is not there. The
// message names the definition and the element at fault.
class InputDefinitionError : public std::runtime_error {
 public:
  explicit InputDefinitionError(const std::string& what) : std::runtime_error(what) {}
};

enum class ActionType { Button, Value };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

struct InputBinding {
  std::string name;
  std::string path;
  std::string groups;  // ';'-separated binding groups
  std::string action;
  bool isComposite = false;
  bool isPartOfComposite = false;
};

struct DeviceRequirement {
  std::string controlPath;  // "<Mouse>"
  bool isOptional = false;
};

struct InputControlScheme {
  std::string name;
  std::string bindingGroup;
  std::vector<DeviceRequirement> deviceRequirements;
};

class InputAction;
class InputActionMap;
class InputActionAsset;

// What a handler receives: the action, the phase and the action's value at that moment.
class CallbackContext {
 public:
  // `control`: the driving binding's path, shared with the binding (none for a cancellation).
  CallbackContext(InputAction* action, InputActionPhase phase, InputValue value,
                  std::shared_ptr<const std::string> control)
      : action_(action), phase_(phase), value_(std::move(value)), control_(std::move(control)) {}

  InputAction* action() const { return action_; }
  InputActionPhase phase() const { return phase_; }
  bool started() const { return phase_ == InputActionPhase::Started; }
  bool performed() const { return phase_ == InputActionPhase::Performed; }
  bool canceled() const { return phase_ == InputActionPhase::Canceled; }
  // Path of the binding that drove this notification; empty for a cancellation.
  const std::string& controlPath() const;

  // The value as T: a button action's float actuation, a control's Vector2, or the value type of
  // the driving composite. A cancellation reads T{}. Throws std::runtime_error when the value is
  // of another type.
  template <class T>
  T ReadValue() const {
    if (!value_.has_value()) return T{};
    if (const T* v = value_.get<T>()) return *v;
    if constexpr (std::is_same_v<T, float>) {
      if (const auto* v2 = value_.get<Vector2>()) return glm::length(*v2);
    }
    ThrowTypeMismatch(typeid(T));
  }
  bool ReadValueAsButton() const;

 private:
  [[noreturn]] void ThrowTypeMismatch(const std::type_info& wanted) const;
  InputAction* action_;
  InputActionPhase phase_;
  InputValue value_;
  std::shared_ptr<const std::string> control_;
};

class InputAction;
using ActionEvent = Signal<InputAction, const CallbackContext&>;

class InputAction : public std::enable_shared_from_this<InputAction> {
 public:
  ~InputAction();
  InputAction(const InputAction&) = delete;
  InputAction& operator=(const InputAction&) = delete;

  const std::string& name() const { return name_; }
  ActionType type() const { return type_; }
  const std::string& expectedControlType() const { return expected_control_type_; }
  const std::string& processors() const { return processors_; }
  const std::string& interactions() const { return interactions_; }
  InputActionMap* actionMap() const { return map_; }
  // The bindings of this action in its map, composites and their parts included.
  std::vector<const InputBinding*> bindings() const;

  void Enable();
  void Disable();
  bool enabled() const { return enabled_; }
  InputActionPhase phase() const { return phase_; }

  ActionEvent started;
  ActionEvent performed;
  ActionEvent canceled;

  // Re-reads the bound controls and raises what changed (called by the input system).
  void Evaluate();

 private:
  friend class InputActionMap;
  friend class InputActionAsset;
  friend struct DefinitionBuilder;
  struct BoundControl {
    const ControlInfo* control;
    std::string part;    // empty for a plain binding
    std::string groups;  // of the binding the control comes from
    Vector2 last{0, 0};
  };
  struct ResolvedBinding {
    std::size_t bindingIndex;  // into the map's bindings
    // The control path, or the composite's name; made once and shared with each notification.
    std::shared_ptr<const std::string> path;
    std::unique_ptr<InputComposite> composite;
    std::vector<BoundControl> controls;
    std::vector<InputBindingCompositeContext::Reading> readings;
  };
  InputAction() = default;
  bool Refresh(ResolvedBinding& b);
  bool Live(const BoundControl& c) const;
  static bool AtRest(const ResolvedBinding& b);
  float Magnitude(const ResolvedBinding& b) const;
  InputValue ValueOf(const ResolvedBinding& b) const;
  void Raise(const ActionEvent& event, InputActionPhase phase, InputValue value,
             const std::shared_ptr<const std::string>& control);
  void EvaluateButton();
  void EvaluateValue(std::span<const std::size_t> changed);

  std::string name_;
  ActionType type_ = ActionType::Button;
  std::string expected_control_type_, processors_, interactions_;
  InputActionMap* map_ = nullptr;  // null once the asset is gone
  std::vector<ResolvedBinding> bindings_;
  bool enabled_ = false;
  InputActionPhase phase_ = InputActionPhase::Disabled;
  int active_ = -1;  // binding driving a Value action
};

class InputActionMap {
 public:
  ~InputActionMap();
  InputActionMap(const InputActionMap&) = delete;
  InputActionMap& operator=(const InputActionMap&) = delete;

  const std::string& name() const { return name_; }
  InputActionAsset* asset() const { return asset_; }
  std::vector<InputAction*> actions() const;
  const std::vector<InputBinding>& bindings() const { return bindings_; }
  // Null when there is no such action, or InputDefinitionError with throwIfNotFound.
  InputAction* FindAction(const std::string& name, bool throwIfNotFound = false) const;

  void Enable();
  void Disable();
  bool enabled() const;  // any of its actions is enabled

 private:
  friend class InputAction;
  friend class InputActionAsset;
  friend struct DefinitionBuilder;
  InputActionMap() = default;
  std::string name_;
  InputActionAsset* asset_ = nullptr;
  std::vector<std::shared_ptr<InputAction>> actions_;
  std::vector<InputBinding> bindings_;
};

class InputActionAsset {
 public:
  // Builds an action set from definition text; throws InputDefinitionError when it is malformed.
  static std::unique_ptr<InputActionAsset> FromJson(const std::string& json);
  // The same for definition text that lives as long as the process (an embedded definition):
  // the text is parsed the first time and its parse kept, so later builds read it again without
  // parsing. The text is told apart by its address.
  static std::unique_ptr<InputActionAsset> FromDefinition(const char* text);
  // Parses such a text now and keeps the parse for FromDefinition (nothing more when it is kept
  // already); throws InputDefinitionError when the text is not JSON.
  static void KeepDefinition(const char* text);
  ~InputActionAsset();
  InputActionAsset(const InputActionAsset&) = delete;
  InputActionAsset& operator=(const InputActionAsset&) = delete;

  const std::string& name() const { return name_; }
  std::vector<InputActionMap*> actionMaps() const;
  InputActionMap* FindActionMap(const std::string& name, bool throwIfNotFound = false) const;
  // "Map/Action" or an action name searched in every map.
  InputAction* FindAction(const std::string& name, bool throwIfNotFound = false) const;
  bool Contains(const InputAction* action) const;
  // Every action, map by map.
  const std::vector<InputAction*>& actions() const { return all_actions_; }
  const std::vector<InputControlScheme>& controlSchemes() const { return control_schemes_; }
  int FindControlSchemeIndex(const std::string& name) const;  // -1 when absent

  // Filters. With a binding mask only controls of bindings in that group are live; with a device
  // list only controls of those devices ("<Mouse>", "Touchscreen"). Unset: everything is live.
  std::optional<std::string> bindingMask;
  std::optional<std::vector<std::string>> devices;

  void Enable();
  void Disable();
  bool enabled() const;  // any action is enabled

 private:
  friend struct DefinitionBuilder;
  InputActionAsset() = default;
  std::string name_;
  std::vector<std::unique_ptr<InputActionMap>> maps_;
  std::vector<InputAction*> all_actions_;
  std::vector<InputControlScheme> control_schemes_;
};

}  // namespace engine::input
