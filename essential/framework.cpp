/*
 * Creates the host node in the current world and attaches its component.
 */
#include "essential/framework.h"

namespace morvik::essential {

void Framework::CreateAtLoad() { engine::World::Current().CreateNode("Framework")->AddComponent<Framework>(); }

}  // namespace morvik::essential
