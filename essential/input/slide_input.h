// The slide sample and the binding composite that makes it from a contact button and a pointer
// position. Value types; the composite is registered with the input system once, before the
// first scene loads, under the name "SlideInput".
#pragma once
#include <vector>

#include "engine/input/input_composite.h"
#include "engine/math/math.h"

namespace morvik::essential {

struct SlideInput {
  bool Contact = false;                // the pointer is down
  engine::Vector2 Position{0.f, 0.f};  // pixels, origin bottom-left, y up
};

class SlideInputComposite : public engine::input::InputBindingComposite<SlideInput> {
 public:
  std::vector<engine::input::CompositePart> Parts() const override;
  // Contact: the "contact" part as a button; Position: the "position" part (the control of
  // largest magnitude when several feed it).
  SlideInput ReadValue(const engine::input::InputBindingCompositeContext& context) override;
  static void Register();
};

}  // namespace morvik::essential
