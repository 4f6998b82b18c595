// Fuzz target: the input-action definition parser. An input builds an action set or is refused
// with an InputDefinitionError; nothing else may escape.
#include "engine/input/input_action.h"
#include "engine/input/input_system.h"
#include "fuzz_target.h"

namespace {
// The game's pointer composite's shape, so that definitions like the game's own build.
struct SlideInputComposite : engine::input::InputBindingComposite<engine::Vector2> {
  std::vector<engine::input::CompositePart> Parts() const override {
    return {{"contact", engine::input::ControlKind::Button}, {"position", engine::input::ControlKind::Vector2}};
  }
  engine::Vector2 ReadValue(const engine::input::InputBindingCompositeContext& c) override {
    return c.ReadValue<engine::Vector2>("position");
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = (engine::input::InputSystem::RegisterComposite<SlideInputComposite>(), true);
  (void)registered;
  try {
    auto asset = engine::input::InputActionAsset::FromJson(fuzz::Text(data, size));
    for (auto* a : asset->actions()) (void)a->name();
  } catch (const engine::input::InputDefinitionError&) {
  }
  return 0;
}
