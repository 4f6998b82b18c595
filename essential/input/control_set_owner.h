// Owning a control set: the manager base that owns a control set and listens to its action, and
// the component base that owns a manager and lets input flow only while it is enabled.
// Owner: a manager owns its control set; its action subscriptions are released before the set
// goes. A component owns its manager.
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/event/signal.h"
#include "engine/input/input_action.h"

namespace morvik::essential {

template <class Controls>
class ControlSetOwner {
 public:
  ControlSetOwner() : m_Controls(std::make_unique<Controls>()) {}
  ControlSetOwner(const ControlSetOwner&) = delete;
  ControlSetOwner& operator=(const ControlSetOwner&) = delete;

  // Enable or disable the whole action set, if it exists.
  void Enable() {
    if (m_Controls) m_Controls->Enable();
  }
  void Disable() {
    if (m_Controls) m_Controls->Disable();
  }
  Controls* controls() const { return m_Controls.get(); }

 protected:
  // Subscribes `owner` to `action`'s performed and canceled notifications.
  template <class T>
  void Listen(engine::input::InputAction* action, T* owner, void (T::*performed)(const engine::input::CallbackContext&),
              void (T::*canceled)(const engine::input::CallbackContext&)) {
    m_ActionConnections.Add(action->performed.Connect(owner, performed));
    m_ActionConnections.Add(action->canceled.Connect(owner, canceled));
  }

 private:
  std::unique_ptr<Controls> m_Controls;
  engine::Connections m_ActionConnections;  // to the action, released before the controls go
};

// A component whose Manager's input flows only while it is enabled.
template <class Manager>
class ControlledBehaviour : public engine::Component {
 public:
  Manager* manager() const { return m_Manager.get(); }

  void OnEnable() override {
    if (m_Manager) m_Manager->Enable();
  }
  void OnDisable() override {
    if (m_Manager) m_Manager->Disable();
  }

 protected:
  std::unique_ptr<Manager> m_Manager;  // made by the component's Awake
};

}  // namespace morvik::essential
