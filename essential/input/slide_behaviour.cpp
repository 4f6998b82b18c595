#include "essential/input/slide_behaviour.h"

namespace morvik::essential {

void SlideBehaviour::Awake() {
  m_Manager = std::make_unique<SlideManager>();
  Listen(m_Manager->Pressed, &SlideBehaviour::Slide_Pressed);
  Listen(m_Manager->Dragged, &SlideBehaviour::Slide_Dragged);
  Listen(m_Manager->Released, &SlideBehaviour::Slide_Released);
}

void SlideBehaviour::Slide_Pressed() { SlidStarted.Raise(); }

void SlideBehaviour::Slide_Dragged(engine::Vector2 delta) {
  HorizontalSliding.Raise(delta.x);
  VerticalSliding.Raise(delta.y);
  OmniSliding.Raise(delta);
}

void SlideBehaviour::Slide_Released() { SlidStopped.Raise(); }

}  // namespace morvik::essential
