/*
 * Maps the tap action's performed notification to Pressed and its canceled notification to
 * Released. It keeps no pressed state of its own, so the signals follow the action's notifications
 * one for one and ignore the callback context.
 */
#include "essential/input/tap_manager.h"

namespace morvik::essential {

TapManager::TapManager() : m_TapControls(std::make_unique<TapControls>()) {
  auto* action = m_TapControls->TapMap().TapAction();
  m_ActionConnections.Add(action->performed.Connect(this, &TapManager::OnAction));
  m_ActionConnections.Add(action->canceled.Connect(this, &TapManager::OnCanceled));
}

void TapManager::Enable() {
  if (m_TapControls) m_TapControls->Enable();
}

void TapManager::Disable() {
  if (m_TapControls) m_TapControls->Disable();
}

void TapManager::OnAction(const engine::input::CallbackContext&) { Pressed.Raise(); }
void TapManager::OnCanceled(const engine::input::CallbackContext&) { Released.Raise(); }

}  // namespace morvik::essential
