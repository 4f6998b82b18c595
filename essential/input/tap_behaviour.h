// Presses of the primary pointer (first touch, left mouse button) as two events: Tapped when it
// goes down, TapStopped when it comes up. Input flows only while the component is enabled.
// Owner: a component; it owns its TapManager. Subscribers unsubscribe themselves.
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/event/signal.h"
#include "essential/input/tap_manager.h"

namespace morvik::essential {

class TapBehaviour : public engine::Component {
 public:
  engine::Signal<TapBehaviour> Tapped;
  engine::Signal<TapBehaviour> TapStopped;

  TapManager* manager() const { return m_TapManager.get(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Tap_Pressed();
  void Tap_Released();
  std::unique_ptr<TapManager> m_TapManager;
};

}  // namespace morvik::essential
