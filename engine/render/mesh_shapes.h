// Procedural meshes for scene content: boxes, spheres, cylinders, capsules, planes, quads,
// tori (rings), stars and diamonds, centred on the origin, sizes in world units.
// Owner: each call returns a new mesh that the caller owns (shared).
#pragma once
#include <memory>

#include "engine/render/mesh.h"

namespace engine::shapes {

// Axis-aligned box; 24 vertices (4 per face), flat normals, uv 0..1 per face.
std::shared_ptr<Mesh> Box(Vector3 size = {1, 1, 1});
// UV sphere; (longitude + 1) x (latitude + 1) vertices, seams duplicated.
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int longitude = 24, int latitude = 16);
// Capped cylinder along y, `height` from bottom to top.
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 24);
// Capsule along y; `height` includes both hemispheres (at least 2 * radius).
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 24, int rings = 8);
// Horizontal plane in x-z facing up (+y), subdivided into a grid.
std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10, int xSegments = 1, int zSegments = 1);
// Upright quad in x-y facing -z (towards a camera that looks along +z).
std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);
// Ring in the x-y plane around the z axis: `major` to the tube's centre, `minor` the tube radius.
std::shared_ptr<Mesh> Torus(float major = 1, float minor = 0.15f, int majorSegments = 32, int minorSegments = 12);
// Star prism in the x-y plane, `depth` thick along z, flat shaded.
std::shared_ptr<Mesh> Star(int points = 5, float outerRadius = 0.5f, float innerRadius = 0.22f, float depth = 0.2f);
// Cut gem along y: a crown above the girdle (y = 0) and a deeper pavilion below, flat shaded.
std::shared_ptr<Mesh> Diamond(float radius = 0.5f, float height = 0.8f, int facets = 8);

}  // namespace engine::shapes
