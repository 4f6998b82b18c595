/*
 * Presents a button and a 2D position to the input system as one composite, so that a single
 * action delivers contact and position together in each SlideInput.
 */
#include "essential/input/slide_input.h"

#include "engine/input/input_system.h"

namespace morvik::essential {

std::vector<engine::input::CompositePart> SlideInputComposite::Parts() const {
  return {{"contact", engine::input::ControlKind::Button}, {"position", engine::input::ControlKind::Vector2}};
}

SlideInput SlideInputComposite::ReadValue(const engine::input::InputBindingCompositeContext& context) {
  SlideInput v;
  // The part names must match those returned by Parts().
  v.Contact = context.ReadValueAsButton("contact");
  v.Position = context.ReadValue<engine::Vector2>("position");
  return v;
}

void SlideInputComposite::Register() { engine::input::InputSystem::RegisterComposite<SlideInputComposite>(); }

}  // namespace morvik::essential
