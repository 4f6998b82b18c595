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

// The one action map and action a control set exposes, and the receiver of the action's started,
// performed and canceled notifications. Owner: points into its set's action set and is cleared
// when that is disposed; the receiver's subscriptions are released with it.
class SingleAction {
 public:
  explicit SingleAction(const char* disposedMessage) : m_Disposed(disposedMessage) {}
  void Find(engine::input::InputActionAsset& asset, const char* map, const char* action);
  // The map and the action, or the engine's missing-reference error once disposed.
  engine::input::InputActionMap* Map() const;
  engine::input::InputAction* Action() const;
  // Replaces the receiver (null: none).
  template <class I>
  void SetCallbacks(I* instance, void (I::*member)(const engine::input::CallbackContext&)) {
    auto* action = Action();
    m_Callbacks.Release();
    if (!instance) return;
    for (auto* phase : {&action->started, &action->performed, &action->canceled})
      m_Callbacks.Add(phase->Connect(instance, member));
  }
  void Clear();

 private:
  const char* m_Disposed;
  engine::input::InputActionMap* m_Map = nullptr;
  engine::input::InputAction* m_Action = nullptr;
  engine::Connections m_Callbacks;
};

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
