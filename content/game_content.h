// The game's content: the scene list ("Main", then the level scene) and the start-up hooks.
// Owner: the World passed in owns everything built; this module keeps no state.
#pragma once
#include "engine/core/world.h"

namespace content {

inline constexpr const char* kMainScene = "Main";
inline constexpr const char* kLevelScene = "Level";

// Sets the scene list, names the physics layers and their collision matrix, and registers the
// start-up hooks (analytics, haptics, advertising, sign-in) on `world` (call before Boot).
void Install(engine::World& world);

void BuildMainScene(engine::Scene& scene);
void BuildLevelScene(engine::Scene& scene);

}  // namespace content
