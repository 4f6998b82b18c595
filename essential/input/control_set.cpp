#include "essential/input/control_set.h"

#include "engine/core/object.h"

namespace morvik::essential {

using engine::input::InputActionAsset;

ControlSet::ControlSet(const char* definition) : asset(InputActionAsset::FromJson(definition)) {}

InputActionAsset& ControlSet::Asset() const {
  if (!asset) throw engine::MissingReferenceError("The input action set has been disposed.");
  return *asset;
}

void SingleAction::Find(InputActionAsset& asset, const char* map, const char* action) {
  m_Map = asset.FindActionMap(map, true);
  m_Action = m_Map->FindAction(action, true);
}

engine::input::InputActionMap* SingleAction::Map() const {
  if (!m_Map) throw engine::MissingReferenceError(m_Disposed);
  return m_Map;
}

engine::input::InputAction* SingleAction::Action() const {
  if (!m_Action) throw engine::MissingReferenceError(m_Disposed);
  return m_Action;
}

void SingleAction::Clear() {
  m_Callbacks.Release();
  m_Map = nullptr;
  m_Action = nullptr;
}

void ControlSet::Enable() { Asset().Enable(); }
void ControlSet::Disable() { Asset().Disable(); }
void ControlSet::Dispose() { asset.reset(); }

std::optional<std::string> ControlSet::bindingMask() const { return Asset().bindingMask; }
void ControlSet::SetBindingMask(std::optional<std::string> mask) { Asset().bindingMask = std::move(mask); }
std::optional<std::vector<std::string>> ControlSet::devices() const { return Asset().devices; }
void ControlSet::SetDevices(std::optional<std::vector<std::string>> devices) { Asset().devices = std::move(devices); }

const std::vector<engine::input::InputControlScheme>& ControlSet::controlSchemes() const {
  return Asset().controlSchemes();
}

bool ControlSet::Contains(const engine::input::InputAction* action) const { return Asset().Contains(action); }

std::vector<engine::input::InputAction*>::const_iterator ControlSet::begin() const { return Asset().actions().begin(); }
std::vector<engine::input::InputAction*>::const_iterator ControlSet::end() const { return Asset().actions().end(); }

const engine::input::InputControlScheme& ControlSet::Scheme(int& index, const char* name) const {
  const auto& a = Asset();
  if (index == -1) index = a.FindControlSchemeIndex(name);
  if (index < 0 || index >= static_cast<int>(a.controlSchemes().size()))
    throw engine::input::InputDefinitionError("Input action set \"" + a.name() + "\" has no control scheme \"" +
                                              name + "\".");
  return a.controlSchemes()[static_cast<std::size_t>(index)];
}

}  // namespace morvik::essential
