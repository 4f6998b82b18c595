/*
 * Republishes a SlideManager's signals as the component's own, splitting each drag delta into
 * horizontal, vertical and combined events. Awake must run first to create the manager; until then
 * enabling and disabling do nothing.
 */
#include "essential/input/slide_behaviour.h"

namespace morvik::essential {

void SlideBehaviour::Awake() {
  m_SlideManager = std::make_unique<SlideManager>();
  Listen(m_SlideManager->Pressed, &SlideBehaviour::Slide_Pressed);
  Listen(m_SlideManager->Dragged, &SlideBehaviour::Slide_Dragged);
  Listen(m_SlideManager->Released, &SlideBehaviour::Slide_Released);
}

void SlideBehaviour::OnEnable() {
  if (m_SlideManager) m_SlideManager->Enable();
}

void SlideBehaviour::OnDisable() {
  if (m_SlideManager) m_SlideManager->Disable();
}

void SlideBehaviour::Slide_Pressed() { SlidStarted.Raise(); }

void SlideBehaviour::Slide_Dragged(engine::Vector2 delta) {
  // Each movement raises all three signals in this order, even when one axis is zero.
  HorizontalSliding.Raise(delta.x);
  VerticalSliding.Raise(delta.y);
  OmniSliding.Raise(delta);
}

void SlideBehaviour::Slide_Released() { SlidStopped.Raise(); }

}  // namespace morvik::essential
