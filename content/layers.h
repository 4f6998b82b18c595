// The game's physics layers by name and the collision matrix between them.
// Owner: fills the process-wide layer registry and matrix (engine/physics) once per World; keeps
// nothing itself.
#pragma once

namespace content {

// Layer names beyond those the gameplay code names itself.
inline constexpr const char* kPrizeLayer = "Prize";  // rings, diamonds, spiked stars
inline constexpr const char* kCubeLayer = "Cube";    // the multiplier cubes' triggers
// Triggers that touch nothing: they only let the camera's clear-sight search find what they
// enclose (the rackets, the turnout marker).
inline constexpr const char* kSightObstacleLayer = "SightObstacle";

// Names the layers and sets which pairs never touch: the ball's collider meets prizes, cubes,
// tap-guide spheres and the finish; its centre collider meets prizes only (the rings score by it).
void RegisterLayers();

// The layer's number; -1 when it is not registered.
int Layer(const char* name);

}  // namespace content
