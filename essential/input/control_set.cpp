/*
 * Builds an input action set from its definition text and guards access to it after disposal. The
 * forwarding members go through Asset(), while Map() and Action() check their own cached pointers,
 * so use after Dispose() ends in a MissingReferenceError instead of a null dereference. Those
 * pointers refer into the asset and are valid only as long as it lives.
 */
#include "essential/input/control_set.h"

#include "engine/core/object.h"

namespace morvik::essential {

using engine::input::InputActionAsset;

// The asset is built in the initializer list, so the body can search it for the map and then
// search that map for the action.
ControlSet::ControlSet(const char* definition, const char* mapName, const char* actionName, const char* what)
    : asset(InputActionAsset::FromDefinition(definition)), m_What(what) {
  m_Map = asset->FindActionMap(mapName, true);
  m_Action = m_Map->FindAction(actionName, true);
}

InputActionAsset& ControlSet::Asset() const {
  if (!asset) throw engine::MissingReferenceError("The input action set has been disposed.");
  return *asset;
}

void ControlSet::Enable() { Asset().Enable(); }
void ControlSet::Disable() { Asset().Disable(); }
// The order matters: the raw pointers are dropped and the receiver's subscriptions released while
// the action still exists, and the asset that holds it is destroyed last.
void ControlSet::Dispose() {
  m_Map = nullptr;
  m_Action = nullptr;
  m_Callbacks.Release();
  m_CallbackInterface = nullptr;
  asset.reset();
}

engine::input::InputActionMap* ControlSet::Map() const {
  if (!m_Map) throw engine::MissingReferenceError(std::string("The ") + m_What + " controls have been disposed.");
  return m_Map;
}

engine::input::InputAction* ControlSet::Action() const {
  if (!m_Action) throw engine::MissingReferenceError(std::string("The ") + m_What + " controls have been disposed.");
  return m_Action;
}

std::optional<std::string> ControlSet::bindingMask() const { return Asset().bindingMask; }
void ControlSet::SetBindingMask(std::optional<std::string> mask) { Asset().bindingMask = std::move(mask); }
std::optional<std::vector<std::string>> ControlSet::devices() const { return Asset().devices; }
void ControlSet::SetDevices(std::optional<std::vector<std::string>> devices) { Asset().devices = std::move(devices); }

const std::vector<engine::input::InputControlScheme>& ControlSet::controlSchemes() const {
  return Asset().controlSchemes();
}

bool ControlSet::Contains(const engine::input::InputAction* action) const { return Asset().Contains(action); }

// The iterators point into the asset's own action list, so a loop over the set must not outlive or
// call Dispose().
std::vector<engine::input::InputAction*>::const_iterator ControlSet::begin() const { return Asset().actions().begin(); }
std::vector<engine::input::InputAction*>::const_iterator ControlSet::end() const { return Asset().actions().end(); }

const engine::input::InputControlScheme& ControlSet::Scheme(int& index, const char* name) const {
  const auto& a = Asset();
  // -1 means not looked up yet; a found index is stored through the reference, so later calls skip
  // the name search.
  if (index == -1) index = a.FindControlSchemeIndex(name);
  // Checked on cached indices too, so a failed lookup throws here and never reaches the subscript
  // below.
  if (index < 0 || index >= static_cast<int>(a.controlSchemes().size()))
    throw engine::input::InputDefinitionError("Input action set \"" + a.name() + "\" has no control scheme \"" +
                                              name + "\".");
  return a.controlSchemes()[static_cast<std::size_t>(index)];
}

}  // namespace morvik::essential
