#include "essential/input/tap_behaviour.h"

namespace morvik::essential {

void TapBehaviour::Awake() {
  m_Manager = std::make_unique<TapManager>();
  Listen(m_Manager->Pressed, &TapBehaviour::Tap_Pressed);
  Listen(m_Manager->Released, &TapBehaviour::Tap_Released);
}

void TapBehaviour::Tap_Pressed() { Tapped.Raise(); }
void TapBehaviour::Tap_Released() { TapStopped.Raise(); }

}  // namespace morvik::essential
