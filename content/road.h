// The level's road: the course curve mirrored into a spline, and a cambered road section with
// white edges tiled along all of it, with a collider. Owner: plain functions; the nodes built
// belong to the parent given, the shared section mesh to this module.
#pragma once
#include <memory>

#include "content/palette.h"
#include "engine/core/node.h"
#include "engine/render/mesh.h"

namespace content {

inline constexpr float kRoadHalfWidth = 3.0f;    // world units
inline constexpr float kRoadCamber = 0.04f;      // world units: the middle stands this much above the edges
inline constexpr float kRoadLineWidth = 0.18f;   // world units: the white edges
inline constexpr float kRoadDepth = 0.12f;       // world units: the slab's walls reach below the ground
// World units along the course per section: short enough for the world bend to curve the road
// smoothly, long enough to keep the collider's triangle count (and its build time) down.
inline constexpr float kRoadSectionLength = 2.0f;
inline constexpr float kRoadApproach = 12.0f;  // world units of road behind the course's start, along −z

// The road's section: a slab `length` long (z from 0 to `length`), `halfWidth` to each side of x = 0,
// its top cambered up by `camber` at the middle, its two edges (`lineWidth` wide) coloured
// `edge` and the rest `surface` (vertex colours), and short walls down to y = −`depth` at both
// sides. One sub-mesh; tangents run across the road. Bent along the course by a spline tiling.
std::shared_ptr<engine::Mesh> RoadSectionMesh(float halfWidth, float length, float camber, float lineWidth, float depth,
                                              engine::Color surface, engine::Color edge);

// The road node "Road" under `parent`, on the "Road" layer: its spline kept equal to the curve on
// `courseNode` (filled now), and its tiling, which bends the road section along the spline on its
// first frame into the segment below "Road/Segments"; and "Road/Approach", a straight stretch of
// the same road leading up to the course's start (the course heads along +z there). The section
// is made once per process.
engine::Node* BuildRoad(engine::Node& parent, engine::Node& courseNode, const Palette& p);

}  // namespace content
