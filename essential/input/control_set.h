// What the tap and slide control sets share: an action set built from an embedded definition,
// with forwarding members and cached control-scheme lookups.
// Owner: a control set owns its action set until Dispose(); its maps and actions die with it.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_action.h"

namespace morvik::essential {

class ControlSet {
 public:
  ControlSet(const ControlSet&) = delete;
  ControlSet& operator=(const ControlSet&) = delete;
  virtual ~ControlSet() = default;

  // The built action set; empty after Dispose().
  std::unique_ptr<engine::input::InputActionAsset> asset;

  void Enable();
  void Disable();
  // Destroys the built action set; the control set is unusable afterwards.
  virtual void Dispose();

  std::optional<std::string> bindingMask() const;
  void SetBindingMask(std::optional<std::string> mask);
  std::optional<std::vector<std::string>> devices() const;
  void SetDevices(std::optional<std::vector<std::string>> devices);
  const std::vector<engine::input::InputControlScheme>& controlSchemes() const;
  bool Contains(const engine::input::InputAction* action) const;
  // Enumeration of every action.
  std::vector<engine::input::InputAction*>::const_iterator begin() const;
  std::vector<engine::input::InputAction*>::const_iterator end() const;

 protected:
  explicit ControlSet(const char* definition);
  // The action set, or the engine's missing-reference error once disposed.
  engine::input::InputActionAsset& Asset() const;
  // Looks the scheme up by name on first use and keeps its index in `index` (-1 until then).
  const engine::input::InputControlScheme& Scheme(int& index, const char* name) const;
};

}  // namespace morvik::essential
