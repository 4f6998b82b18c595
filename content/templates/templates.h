// The templates the level's asset registry holds, one builder per template, grouped by family
// (racket, prizes, effects, course furniture). Owner: each Template is a value that captures the
// level's palette (shared); the nodes it builds belong to the parent they are made under.
#pragma once
#include <vector>
#include <memory>

#include "content/palette.h"
#include "engine/core/template.h"

namespace content::templates {

using PalettePtr = std::shared_ptr<const Palette>;

// Racket family: the racket with its bent model, aiming point (2 up) and sight sphere.
engine::Template Racket(PalettePtr palette);
inline constexpr float kRacketAuthoredBend = -40.0f;  // degrees about x: leaning back towards the coming ball

// Prize family.
engine::Template PrizeTrajectory();              // an arc with its curve and trajectory behaviour
engine::Template Ring(PalettePtr palette);       // PrizeTemplates[0]
engine::Template Diamond(PalettePtr palette);    // PrizeTemplates[1]
engine::Template MorningStar(PalettePtr palette);  // PrizeTemplates[2]
engine::Template JumpSphere(PalettePtr palette);
engine::Template ScoreReward();                  // the floating score popup with its flare loader

// Effect family (self-removing particle effects and the pooled flare).
engine::Template SurfaceExplosionGrass();
engine::Template Fireworks();
engine::Template Flare();

// Course furniture.
engine::Template TapGuideSphere();
engine::Template RoadPierModel(PalettePtr palette);
engine::Template PowerboxSpeed(PalettePtr palette);
engine::Template JumpPlatform(PalettePtr palette);
// The digits 0 to 9 as block figures (seven segments, one unit tall), index = digit, for 3D numbers.
std::vector<engine::Template> DigitModels(PalettePtr palette);
// The level's number in block digits on a post that rises out of the ground.
engine::Template LevelSign(PalettePtr palette, int level);

// Falling-ball family.
engine::Template Baffle(PalettePtr palette);  // a plank: pivot, model and contact relay
engine::Template Claws(PalettePtr palette);   // two arms that swing down when play starts
engine::Template Hammer(PalettePtr palette);  // a head on a rope hanging from the top
inline constexpr float kBaffleThickness = 0.25f;  // world units
inline constexpr float kBaffleDepth = 1.2f;

// Trigger sizes the gameplay relies on (world units).
inline constexpr float kRingTriggerSide = 1.3f;    // the ring's trigger spans ±0.65: passes up to the
                                                   // scoring radius (0.58) and a little beyond score
inline constexpr float kRingTriggerDepth = 0.12f;
inline constexpr float kPrizeTriggerRadius = 0.4f;   // diamonds and spiked stars
inline constexpr float kTapGuideSphereRadius = 1.0f;  // the ball enters it ~1.3 units before the
                                                      // aiming point: inside the 2-unit tap window

}  // namespace content::templates
