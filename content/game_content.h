// The game's content: the scene list ("Main", then the level scene) and the start-up hooks.
// Owner: the World passed in owns everything built; this module keeps no state.
#pragma once
#include "engine/core/world.h"
#include "content/level_tuning.h"
#include "engine/math/math.h"

namespace morvik::game {
class AssetTree;
class MultipleCube;
class MultipleCubeModel;
class MultipleCubes;
}

namespace content {

inline constexpr const char* kMainScene = "Main";
inline constexpr const char* kLevelScene = "Level";

// Sets the scene list, names the physics layers and their collision matrix, and registers the
// start-up hooks (analytics, haptics, advertising, sign-in) on `world` (call before Boot).
void Install(engine::World& world);

void BuildMainScene(engine::Scene& scene);
// The level scene of the stored game mode: the rally's road or the falling ball's column.
void BuildLevelScene(engine::Scene& scene);
// Either mode's level scene with the default tuning, or with `def`.
void BuildRallyLevelScene(engine::Scene& scene);
void BuildRallyLevelScene(engine::Scene& scene, const RallyLevelDef& def);
void BuildDropLevelScene(engine::Scene& scene);
void BuildDropLevelScene(engine::Scene& scene, const DropLevelDef& def);

// Linear fog from `start` to `end` world units from the camera, and the ambient light.
void LinearFog(engine::Color color, float start, float end, engine::Color ambient);
void LinearFog(const FogDef& fog);

// A multiplier cube's number, as both modes build it: a "Label" child of `labelParent` at local
// z `z` (just in front of the cube's face) drawn at `fontSize` points; the cube is wired to its
// model and label and added to its row.
void AddCubeLabel(engine::Node& labelParent, float z, int fontSize, morvik::game::MultipleCube& cube,
                  morvik::game::MultipleCubeModel& model, morvik::game::MultipleCubes& row);

// The shared course state and the asset registry, made by the first level of either mode and
// kept from then on (both are root singletons); returns the registry.
morvik::game::AssetTree& EnsureLevelSingletons(engine::Scene& scene);

}  // namespace content
