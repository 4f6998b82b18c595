// One control set for tap and slide: an action set built from an embedded definition with one
// action map holding one action, typed views of that map, forwarding members and cached
// control-scheme lookups.
// Owner: a control set owns its action set until Dispose(); its maps and actions die with it.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/event/signal.h"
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

  const engine::input::InputControlScheme& PCScheme() { return Scheme(m_PCSchemeIndex, "PC"); }
  const engine::input::InputControlScheme& MobileScheme() { return Scheme(m_MobileSchemeIndex, "Mobile"); }

  // A view of the set's map whose receiver interface is `Receiver`, called through `On`.
  template <class Receiver, void (Receiver::*On)(const engine::input::CallbackContext&)>
  class MapActions {
   public:
    explicit MapActions(ControlSet* wrapper) : m_Wrapper(wrapper) {}
    engine::input::InputActionMap* Get() const { return m_Wrapper->Map(); }
    void Enable() { Get()->Enable(); }
    void Disable() { Get()->Disable(); }
    bool enabled() const { return Get()->enabled(); }
    // Replaces the receiver of the action's started, performed and canceled notifications.
    void SetCallbacks(Receiver* instance) {
      auto* action = m_Wrapper->Action();
      m_Wrapper->m_Callbacks.Release();
      m_Wrapper->m_CallbackInterface = instance;
      if (!instance) return;
      for (auto* phase : {&action->started, &action->performed, &action->canceled})
        m_Wrapper->m_Callbacks.Add(phase->Connect(instance, On));
    }

   protected:
    engine::input::InputAction* Action() const { return m_Wrapper->Action(); }

   private:
    ControlSet* m_Wrapper;
  };

 protected:
  // Builds the action set from `definition` (embedded text that lives as long as the process,
  // parsed once for every set built from it) and finds `mapName` and its `actionName`; throws
  // InputDefinitionError when either is missing. `what` names the set in errors ("tap").
  ControlSet(const char* definition, const char* mapName, const char* actionName, const char* what);
  // The action set, or the engine's missing-reference error once disposed.
  engine::input::InputActionAsset& Asset() const;
  // The map and its action, or the engine's missing-reference error once disposed.
  engine::input::InputActionMap* Map() const;
  engine::input::InputAction* Action() const;
  // Looks the scheme up by name on first use and keeps its index in `index` (-1 until then).
  const engine::input::InputControlScheme& Scheme(int& index, const char* name) const;

 private:
  const char* m_What;
  engine::input::InputActionMap* m_Map = nullptr;
  engine::input::InputAction* m_Action = nullptr;
  const void* m_CallbackInterface = nullptr;
  engine::Connections m_Callbacks;  // the receiver interface's subscriptions
  int m_PCSchemeIndex = -1;
  int m_MobileSchemeIndex = -1;
};

}  // namespace morvik::essential
