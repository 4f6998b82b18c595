/*
 * Turns changes in control readings into started, performed and canceled notifications, and looks
 * up and switches actions through their maps and asset. Enabling an action records a baseline and
 * registers it with the input system. Each Evaluate then refreshes every binding first, because
 * the magnitude, value and rest checks work on the stored readings, and passes control to the
 * button or value logic. Handlers run in the middle of that logic and may disable the action or
 * drop its asset, so state is set before each notification and checked again after it where more
 * work follows.
 */
#include "engine/input/input_action.h"

#include <algorithm>
#include <cctype>

#include "engine/core/component.h"
#include "engine/core/failure.h"
#include "engine/core/pool.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace engine::input {
namespace {
bool SameText(std::string_view a, std::string_view b) {
  // The size test comes first because std::equal walks b for the length of a. Characters go
  // through unsigned char since std::tolower is undefined for negative values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// Compares whole segments, ignoring case but not spaces. For "PC;Phone" it tests "PC" from 0, then
// "Phone" from 3, and stops when start reaches 9, past the size of 8. An empty list is one empty
// segment, so it doesn't match a named group.
bool InGroups(const std::string& groups, const std::string& group) {
  std::size_t start = 0;
  while (start <= groups.size()) {
    std::size_t end = groups.find(';', start);
    if (end == std::string::npos) end = groups.size();
    if (SameText(std::string_view(groups).substr(start, end - start), group)) return true;
    start = end + 1;
  }
  return false;
}

const char* PhaseName(InputActionPhase phase) {
  switch (phase) {
    case InputActionPhase::Disabled: return "disabled";
    case InputActionPhase::Waiting: return "waiting";
    case InputActionPhase::Started: return "started";
    case InputActionPhase::Performed: return "performed";
    case InputActionPhase::Canceled: return "canceled";
  }
  return "?";
}

// Started counts as in progress because an action is in that phase while its started handlers run;
// disabling it there still has to raise canceled.
bool InProgress(InputActionPhase phase) {
  return phase == InputActionPhase::Started || phase == InputActionPhase::Performed;
}
}  // namespace

// ---- CallbackContext

bool CallbackContext::ReadValueAsButton() const { return ReadValue<float>() >= kButtonPressPoint; }

const std::string& CallbackContext::controlPath() const {
  // Static so that the returned reference stays valid after the call.
  static const std::string none;
  return control_ ? *control_ : none;
}

void CallbackContext::ThrowTypeMismatch(const std::type_info& wanted) const {
  throw std::runtime_error("Cannot read the value of input action \"" + (action_ ? action_->name() : std::string()) +
                           "\" as " + QualifiedTypeName(wanted) + ": its value is a " +
                           QualifiedTypeName(value_.type()) + ".");
}

// ---- InputAction

InputAction::~InputAction() = default;

std::vector<const InputBinding*> InputAction::bindings() const {
  std::vector<const InputBinding*> out;
  if (!map_) return out;
  for (const auto& b : bindings_) {
    out.push_back(&map_->bindings_[b.bindingIndex]);
    // A composite's parts are the unbroken run of part bindings right after it, so the walk ends
    // at the first binding that isn't a part.
    if (b.composite)
      for (std::size_t i = b.bindingIndex + 1;
           i < map_->bindings_.size() && map_->bindings_[i].isPartOfComposite; ++i)
        out.push_back(&map_->bindings_[i]);
  }
  return out;
}

// A control must pass both filters when both are set. A device list that is set but empty leaves
// no control live, unlike an unset one.
bool InputAction::Live(const BoundControl& c) const {
  const InputActionAsset* asset = map_ ? map_->asset_ : nullptr;
  if (!asset) return true;
  if (asset->bindingMask && !InGroups(c.groups, *asset->bindingMask)) return false;
  if (asset->devices) {
    std::string device = NormalizedDevice(c.control->device);
    bool found = false;
    for (const auto& d : *asset->devices) found = found || NormalizedDevice(d) == device;
    if (!found) return false;
  }
  return true;
}

bool InputAction::Refresh(ResolvedBinding& b) {
  bool changed = false;
  for (std::size_t i = 0; i < b.controls.size(); ++i) {
    auto& c = b.controls[i];
    // A filtered-out control reads as zero, so setting a filter while a button is held looks like
    // a release on the next refresh.
    Vector2 v = Live(c) ? ReadControl(c.control->id) : Vector2{0, 0};
    if (v != c.last) changed = true;
    c.last = v;
    // Readings run parallel to controls, index for index. Composites read this copy, while plain
    // bindings and AtRest use `last`.
    b.readings[i].value = v;
  }
  return changed;
}

// Rest means exactly zero on every control, not below the press point. A composite with contact 0
// and position (120, 40) is therefore not at rest.
bool InputAction::AtRest(const ResolvedBinding& b) {
  for (const auto& c : b.controls)
    if (c.last != Vector2{0, 0}) return false;
  return true;
}

float InputAction::Magnitude(const ResolvedBinding& b) const {
  if (b.composite) return b.composite->EvaluateMagnitude(InputBindingCompositeContext(b.readings));
  // A plain binding is represented by its first control, so it must have at least one. A position
  // of (3, 4) has magnitude 5.
  const auto& c = b.controls.front();
  return c.control->kind == ControlKind::Button ? std::fabs(c.last.x) : glm::length(c.last);
}

InputValue InputAction::ValueOf(const ResolvedBinding& b) const {
  if (b.composite) return b.composite->ReadValueAsObject(InputBindingCompositeContext(b.readings));
  const auto& c = b.controls.front();
  if (c.control->kind == ControlKind::Button) return InputValue(c.last.x);
  return InputValue(c.last);
}

// Callers set phase_ before calling this, so a handler that asks the action for its phase sees the
// same one as in the context.
void InputAction::Raise(const ActionEvent& event, InputActionPhase phase, InputValue value,
                        const std::shared_ptr<const std::string>& control) {
  CallbackContext context(this, phase, std::move(value), control);
  // A failing handler is reported and input goes on, as for every engine callback.
  auto prefix = [&] { return "Input action \"" + name_ + "\": a " + PhaseName(phase) + " handler failed: "; };
  Guard(reporters::ToLogAs{prefix}, [&] { event.Raise(context); });
}

void InputAction::Enable() {
  // An action whose asset is gone has no map and can't be enabled again.
  if (enabled_ || !map_) return;
  enabled_ = true;
  phase_ = InputActionPhase::Waiting;
  // A button already held at this point raises nothing until a reading of the action changes.
  active_ = -1;
  // What is held or where the pointer is when enabling is the baseline, not a change.
  for (auto& b : bindings_) Refresh(b);
  InputSystem::Watch(shared_from_this());
}

void InputAction::Disable() {
  if (!enabled_) return;
  // Read before phase_ is overwritten, since it decides whether a cancellation is due.
  bool was_in_progress = InProgress(phase_);
  enabled_ = false;
  phase_ = InputActionPhase::Disabled;
  active_ = -1;
  // Raised last, when the action is already fully disabled, so a handler may enable it again
  // without this call undoing that. The empty value reads as T{}.
  if (was_in_progress) Raise(canceled, InputActionPhase::Canceled, {}, {});
}

void InputAction::Evaluate() {
  if (!enabled_) return;
  auto keep = shared_from_this();  // a handler may drop the asset
  // From the pool: evaluated on every input event, and handlers may evaluate other actions.
  std::vector<std::size_t, pool::Allocator<std::size_t>> changed;
  // All bindings are refreshed before any handler runs, so the logic below compares readings from
  // the same pass.
  for (std::size_t i = 0; i < bindings_.size(); ++i)
    if (Refresh(bindings_[i])) changed.push_back(i);
  if (changed.empty()) return;
  if (type_ == ActionType::Button)
    EvaluateButton();
  else
    EvaluateValue(changed);
}

// The strongest binding decides for the whole action. With two buttons held, releasing one leaves
// best at 1, so there is neither a cancellation nor a second start.
void InputAction::EvaluateButton() {
  int driver = -1;
  float best = 0;
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    float m = Magnitude(bindings_[i]);
    // Strictly greater, so the earlier binding wins a tie: magnitudes 0, 1, 1 give driver 1.
    if (m > best) {
      best = m;
      driver = static_cast<int>(i);
    }
  }
  bool pressed = best >= kButtonPressPoint;
  if (pressed && !InProgress(phase_)) {
    // Reaching the press point requires a magnitude above zero, so driver has been set and is not
    // -1.
    const auto& b = bindings_[static_cast<std::size_t>(driver)];
    phase_ = InputActionPhase::Started;
    Raise(started, InputActionPhase::Started, ValueOf(b), b.path);
    // A started handler may have disabled the action, or disabled and enabled it again, which
    // leaves it enabled but Waiting. In both cases this press must not go on to performed.
    if (!enabled_ || phase_ != InputActionPhase::Started) return;
    phase_ = InputActionPhase::Performed;
    Raise(performed, InputActionPhase::Performed, ValueOf(b), b.path);
  } else if (!pressed && InProgress(phase_)) {
    phase_ = InputActionPhase::Waiting;
    Raise(canceled, InputActionPhase::Canceled, {}, {});
  }
}

void InputAction::EvaluateValue(std::span<const std::size_t> changed) {
  for (std::size_t i : changed) {
    // A handler raised for an earlier binding in the list may have disabled the action.
    if (!enabled_) return;
    const auto& b = bindings_[i];
    if (!AtRest(b)) {
      // The binding that changed last drives the action.
      active_ = static_cast<int>(i);
      // Started is raised on leaving rest; later changes, including those from another binding,
      // raise performed alone.
      if (phase_ == InputActionPhase::Waiting) {
        phase_ = InputActionPhase::Started;
        Raise(started, InputActionPhase::Started, ValueOf(b), b.path);
        if (!enabled_) return;
      }
      phase_ = InputActionPhase::Performed;
      Raise(performed, InputActionPhase::Performed, ValueOf(b), b.path);
    } else if (active_ == static_cast<int>(i)) {
      // The driving binding came to rest, so the first binding still away from rest takes over. If
      // 0 and 2 were both moved and 2 was driving, zeroing 2 raises performed with the value of 0.
      // A binding that comes to rest without driving raises nothing.
      auto other = std::find_if(bindings_.begin(), bindings_.end(), [](const auto& x) { return !AtRest(x); });
      if (other != bindings_.end()) {
        active_ = static_cast<int>(other - bindings_.begin());
        Raise(performed, InputActionPhase::Performed, ValueOf(*other), other->path);
      } else {
        active_ = -1;
        phase_ = InputActionPhase::Waiting;
        Raise(canceled, InputActionPhase::Canceled, {}, {});
      }
    }
  }
}

// ---- InputActionMap

InputActionMap::~InputActionMap() = default;

std::vector<InputAction*> InputActionMap::actions() const {
  std::vector<InputAction*> out;
  for (const auto& a : actions_) out.push_back(a.get());
  return out;
}

// Names match without regard to case, and the first match in map order is returned.
InputAction* InputActionMap::FindAction(const std::string& name, bool throwIfNotFound) const {
  for (const auto& a : actions_)
    if (SameText(a->name(), name)) return a.get();
  if (throwIfNotFound)
    throw InputDefinitionError("Action map \"" + name_ + "\"" +
                               (asset_ ? " of \"" + asset_->name() + "\"" : std::string()) + " has no action \"" +
                               name + "\".");
  return nullptr;
}

void InputActionMap::Enable() {
  for (const auto& a : actions_) a->Enable();
}

void InputActionMap::Disable() {
  for (const auto& a : actions_) a->Disable();
}

bool InputActionMap::enabled() const {
  return std::any_of(actions_.begin(), actions_.end(), [](const auto& a) { return a->enabled(); });
}

// ---- InputActionAsset

InputActionAsset::~InputActionAsset() {
  // Silent: the owners of the handlers may be half torn down by now.
  for (auto* a : all_actions_) {
    // An action can outlive its asset, as Evaluate holds a shared reference while handlers run.
    // Clearing these fields makes an evaluation in progress stop and keeps the action from
    // reaching the destroyed map.
    a->enabled_ = false;
    a->phase_ = InputActionPhase::Disabled;
    a->map_ = nullptr;
  }
}

std::vector<InputActionMap*> InputActionAsset::actionMaps() const {
  std::vector<InputActionMap*> out;
  for (const auto& m : maps_) out.push_back(m.get());
  return out;
}

InputActionMap* InputActionAsset::FindActionMap(const std::string& name, bool throwIfNotFound) const {
  for (const auto& m : maps_)
    if (SameText(m->name(), name)) return m.get();
  if (throwIfNotFound)
    throw InputDefinitionError("Input action set \"" + name_ + "\" has no action map \"" + name + "\".");
  return nullptr;
}

InputAction* InputActionAsset::FindAction(const std::string& name, bool throwIfNotFound) const {
  InputAction* found = nullptr;
  if (auto slash = name.find('/'); slash != std::string::npos) {
    // Splits at the first slash, so "TapMap/TapAction" looks for TapAction in TapMap. The inner
    // lookups don't throw, which lets the error below report the full name for a missing map as
    // well as a missing action.
    if (auto* map = FindActionMap(name.substr(0, slash))) found = map->FindAction(name.substr(slash + 1));
  } else {
    // Without a slash, the first map holding the name wins; a same-named action in a later map
    // needs the "Map/Action" form.
    for (const auto& m : maps_)
      if ((found = m->FindAction(name))) break;
  }
  if (!found && throwIfNotFound)
    throw InputDefinitionError("Input action set \"" + name_ + "\" has no action \"" + name + "\".");
  return found;
}

bool InputActionAsset::Contains(const InputAction* action) const {
  // Compares addresses without dereferencing the argument; null gives false.
  return action && std::find(all_actions_.begin(), all_actions_.end(), action) != all_actions_.end();
}

int InputActionAsset::FindControlSchemeIndex(const std::string& name) const {
  for (std::size_t i = 0; i < control_schemes_.size(); ++i)
    if (SameText(control_schemes_[i].name, name)) return static_cast<int>(i);
  return -1;
}

void InputActionAsset::Enable() {
  // Actions that are already enabled ignore the call and keep their phase and baseline.
  for (const auto& m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
  for (const auto& m : maps_) m->Disable();
}

bool InputActionAsset::enabled() const {
  return std::any_of(maps_.begin(), maps_.end(), [](const auto& m) { return m->enabled(); });
}

}  // namespace engine::input
