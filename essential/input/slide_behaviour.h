// Dragging of the primary pointer as events: SlidStarted when contact begins, per movement
// HorizontalSliding(dx), VerticalSliding(dy) and OmniSliding((dx, dy)) in scaled screen
// fractions (see SlideManager::GetDelta), SlidStopped when contact ends. Input flows only while
// the component is enabled. Owner: a component; it owns its SlideManager.
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/event/signal.h"
#include "engine/math/math.h"
#include "essential/input/slide_manager.h"

namespace morvik::essential {

class SlideBehaviour : public engine::Component {
 public:
  engine::Signal<SlideBehaviour> SlidStarted;
  engine::Signal<SlideBehaviour, float> HorizontalSliding;
  engine::Signal<SlideBehaviour, float> VerticalSliding;
  engine::Signal<SlideBehaviour, engine::Vector2> OmniSliding;
  engine::Signal<SlideBehaviour> SlidStopped;

  SlideManager* manager() const { return m_SlideManager.get(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Slide_Pressed();
  void Slide_Dragged(engine::Vector2 delta);
  void Slide_Released();
  std::unique_ptr<SlideManager> m_SlideManager;
};

}  // namespace morvik::essential
