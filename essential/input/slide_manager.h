// Turns slide samples into Pressed, Dragged(delta) and Released. The delta is a fraction of the
// screen, scaled so that one finger movement means the same on screens of different shapes.
// Owner: a plain object owned by its SlideBehaviour; it owns its SlideControls.
#pragma once
#include <memory>

#include "engine/event/signal.h"
#include "engine/math/math.h"
#include "essential/input/slide_controls.h"

namespace morvik::essential {

class SlideManager {
 public:
  // The portrait aspect (width / height) at which deltas are not rescaled: 9:16.
  static constexpr float cReferenceAspect = 0.5625f;

  SlideManager();
  SlideManager(const SlideManager&) = delete;
  SlideManager& operator=(const SlideManager&) = delete;

  // Enable or disable the whole action set, if it exists.
  void Enable();
  void Disable();
  // Every sample and the final cancellation: idle -> dragging on contact (Pressed), dragging ->
  // dragging on further contact (Dragged), dragging -> idle without contact (Released).
  void OnAction(const engine::input::CallbackContext& context);
  // Movement from the previous sample: ((p - prev).x / W * k, (p - prev).y / H * k) with
  // k = (W / H) / 0.5625, W and H the screen size in pixels; single precision.
  engine::Vector2 GetDelta(engine::Vector2 screenPos) const;

  SlideControls* controls() const { return m_SlideControls.get(); }
  bool dragging() const { return m_Dragging; }

  engine::Signal<SlideManager> Pressed;
  engine::Signal<SlideManager, engine::Vector2> Dragged;
  engine::Signal<SlideManager> Released;

 private:
  std::unique_ptr<SlideControls> m_SlideControls;
  engine::Connections m_ActionConnections;  // to the slide action, released before the controls go
  bool m_Dragging = false;
  engine::Vector2 m_PreviousScreenPos{0.f, 0.f};  // pixels
};

}  // namespace morvik::essential
