/*
 * Passes on the press and release events of an owned TapManager as the component's own. Awake has
 * to run first: until it has built the manager, the other callbacks do nothing.
 */
#include "essential/input/tap_behaviour.h"

namespace morvik::essential {

void TapBehaviour::Awake() {
  m_TapManager = std::make_unique<TapManager>();
  m_TapManager->Pressed += engine::Bind(this, &TapBehaviour::Tap_Pressed);
  m_TapManager->Released += engine::Bind(this, &TapBehaviour::Tap_Released);
}

void TapBehaviour::OnEnable() {
  if (m_TapManager) m_TapManager->Enable();
}

void TapBehaviour::OnDisable() {
  if (m_TapManager) m_TapManager->Disable();
}

// The manager and its control set stay; they go with the component.
void TapBehaviour::OnDestroy() {
  if (!m_TapManager) return;
  // A new binding of the same object and method identifies the handler added in Awake.
  m_TapManager->Pressed -= engine::Bind(this, &TapBehaviour::Tap_Pressed);
  m_TapManager->Released -= engine::Bind(this, &TapBehaviour::Tap_Released);
}

void TapBehaviour::Tap_Pressed() { Tapped.Raise(); }
void TapBehaviour::Tap_Released() { TapStopped.Raise(); }

}  // namespace morvik::essential
