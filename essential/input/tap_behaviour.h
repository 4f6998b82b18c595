// Presses of the primary pointer (first touch, left mouse button) as two events: Tapped when it
// goes down, TapStopped when it comes up. Input flows only while the component is enabled.
// Owner: a component; it owns its TapManager. Subscribers unsubscribe themselves.
#pragma once
#include <memory>

#include "engine/event/signal.h"
#include "essential/input/tap_manager.h"

namespace morvik::essential {

class TapBehaviour : public ControlledBehaviour<TapManager> {
 public:
  engine::Signal<TapBehaviour> Tapped;
  engine::Signal<TapBehaviour> TapStopped;

  void Awake() override;

 private:
  void Tap_Pressed();
  void Tap_Released();
};

}  // namespace morvik::essential
