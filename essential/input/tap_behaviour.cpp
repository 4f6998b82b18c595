/*
 * Passes a TapManager's press and release on as the component's own signals. Awake creates the
 * manager and subscribes to it; enabling or disabling before that has no effect.
 */
#include "essential/input/tap_behaviour.h"

namespace morvik::essential {

void TapBehaviour::Awake() {
  m_TapManager = std::make_unique<TapManager>();
  Listen(m_TapManager->Pressed, &TapBehaviour::Tap_Pressed);
  Listen(m_TapManager->Released, &TapBehaviour::Tap_Released);
}

void TapBehaviour::OnEnable() {
  if (m_TapManager) m_TapManager->Enable();
}

void TapBehaviour::OnDisable() {
  if (m_TapManager) m_TapManager->Disable();
}

void TapBehaviour::Tap_Pressed() { Tapped.Raise(); }
void TapBehaviour::Tap_Released() { TapStopped.Raise(); }

}  // namespace morvik::essential
