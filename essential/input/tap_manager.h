// Turns the tap control set's press and release notifications into Pressed and Released.
// Owner: a plain object owned by its TapBehaviour; it owns its TapControls.
#pragma once
#include <memory>

#include "engine/event/signal.h"
#include "essential/input/tap_controls.h"

namespace morvik::essential {

class TapManager {
 public:
  TapManager();
  TapManager(const TapManager&) = delete;
  TapManager& operator=(const TapManager&) = delete;

  // Enable or disable the whole action set, if it exists.
  void Enable();
  void Disable();
  TapControls* controls() const { return m_TapControls.get(); }

  engine::Signal<TapManager> Pressed;
  engine::Signal<TapManager> Released;

 private:
  void OnAction(const engine::input::CallbackContext& context);
  void OnCanceled(const engine::input::CallbackContext& context);
  std::unique_ptr<TapControls> m_TapControls;
  engine::Connections m_ActionConnections;  // to the tap action, released before the controls go
};

}  // namespace morvik::essential
