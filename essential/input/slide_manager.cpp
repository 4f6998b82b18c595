/*
 * Runs a two-state drag machine over slide samples. Contact starts or continues a drag, its
 * absence ends one, and the previous position is kept to turn absolute positions into deltas.
 */
#include "essential/input/slide_manager.h"

#include "engine/core/screen.h"
#include "essential/input/slide_input.h"

namespace morvik::essential {

SlideManager::SlideManager() : m_SlideControls(std::make_unique<SlideControls>()) {
  auto* action = m_SlideControls->SlideMap().SlideAction();
  m_ActionConnections.Add(action->performed.Connect(this, &SlideManager::OnAction));
  // Both notifications share one handler because the sample's Contact flag, not the phase, decides
  // the transition.
  m_ActionConnections.Add(action->canceled.Connect(this, &SlideManager::OnAction));
}

void SlideManager::Enable() {
  if (m_SlideControls) m_SlideControls->Enable();
}

void SlideManager::Disable() {
  if (m_SlideControls) m_SlideControls->Disable();
}

void SlideManager::OnAction(const engine::input::CallbackContext& context) {
  SlideInput input = context.ReadValue<SlideInput>();
  if (input.Contact) {
    if (m_Dragging) {
      Dragged.Raise(GetDelta(input.Position));
    } else {
      m_Dragging = true;
      Pressed.Raise();
    }
  } else if (m_Dragging) {
    m_Dragging = false;
    Released.Raise();
  }
  // Stored after the signals, since GetDelta needs the old position, and on every sample, so the
  // first drag is measured from the press.
  m_PreviousScreenPos = input.Position;
}

engine::Vector2 SlideManager::GetDelta(engine::Vector2 screenPos) const {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  // A screen without area (a minimised window) would give infinities; no movement instead.
  if (!(w > 0.f) || !(h > 0.f)) return {0.f, 0.f};
  // On 1080x1920, k is 1 and 108 pixels right gives dx 0.1; on 1920x1080, k is about 3.16 and 192
  // pixels right gives about 0.316.
  const float k = (w / h) / cReferenceAspect;
  const float dx = (screenPos.x - m_PreviousScreenPos.x) / w * k;
  const float dy = (screenPos.y - m_PreviousScreenPos.y) / h * k;
  return {dx, dy};
}

}  // namespace morvik::essential
