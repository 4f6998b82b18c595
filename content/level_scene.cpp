// The level scene: built from the level number chosen at Restart/Restore.
#include "content/game_content.h"

namespace content {

void BuildLevelScene(engine::Scene& scene) { scene.CreateRoot("Level"); }

}  // namespace content
