// Turns the tap control set's press and release notifications into Pressed and Released.
// Owner: a plain object owned by its TapBehaviour; it owns its TapControls.
#pragma once
#include <memory>

#include "engine/event/signal.h"
#include "essential/input/control_set_owner.h"
#include "essential/input/tap_controls.h"

namespace morvik::essential {

class TapManager : public ControlSetOwner<TapControls> {
 public:
  TapManager();

  engine::Signal<TapManager> Pressed;
  engine::Signal<TapManager> Released;

 private:
  void OnAction(const engine::input::CallbackContext& context);
  void OnCanceled(const engine::input::CallbackContext& context);
};

}  // namespace morvik::essential
