// Internal to the physics module: what its source files share. Not for game code.
// Owner: none (declarations only).
#pragma once
#include <cstdint>

namespace engine {
class Body;
class Collider;

namespace physics_detail {
// The layer collision matrix (layers.cpp).
bool LayersCollide(int a, int b);
// Bumped on every change of the matrix, so the simulation knows to re-pair everything.
uint64_t MatrixGeneration();

// Registration with the simulation (simulation.cpp), from the components' constructors and
// destructors.
void Register(Collider& collider);
void Unregister(Collider& collider);
void Register(Body& body);
void Unregister(Body& body);
}  // namespace physics_detail
}  // namespace engine
