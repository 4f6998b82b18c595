// The look of the level: the shared meshes and materials every visible thing of a level scene is
// drawn with. Its materials are made with each palette (once per level build); its meshes are
// made once for the process and are the same in every palette. Materials are bent by the scene's
// world bend from the start (their bend keyword and settings are authored in), so objects made at
// run time bend like the road. Owner: a Palette is shared (std::shared_ptr) by the level builder
// and the templates that capture it; it owns its materials and shares its meshes through shared
// pointers (nothing edits a palette mesh in place).
#pragma once
#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {
class Node;
class MeshRenderer;
}  // namespace engine

namespace content {

using MaterialPtr = std::shared_ptr<engine::Material>;
using MeshPtr = std::shared_ptr<engine::Mesh>;

// 0..255 channels to a colour.
engine::Color Rgb(int r, int g, int b, float a = 1);

// A lit material of `color`, bent by `bendType` (0: not bent). Transparent when a < 1.
MaterialPtr MakeMaterial(const char* name, engine::Color color, int bendType, bool doubleSided = false);

// A palette's meshes (centred on the origin, world units).
struct PaletteMeshes {
  MeshPtr unitBox, unitSphere, ballSphere, sightSphere, jumpSphere, cylinder, ring, diamond, star, arrow, disc, flatDisc;
};

struct Palette : PaletteMeshes {
  int bendType = 0;  // the scene's bend type, written into every material below

  // Materials. The road is drawn white-lit and coloured by its vertices (grass and roadLine).
  MaterialPtr road, grass, ground, roadLine, wood, post, ball, racketFrame, racketGrip, racketStrings, sightSphereMat,
      ringMat, diamondMat, starMat, jumpSphereMat, arrowMat, turnoutMat, machineBody, machineBarrel, trunk, crown,
      platformMat, baffleMat, hazardMat, spikeMat, blobShadow;
  // One per multiple 1 to 9, cool to hot.
  std::vector<MaterialPtr> cubeMaterials;

  static std::shared_ptr<const Palette> Make(int bendType);
  // Makes the meshes every palette shares, once for the process (Make makes them when they are
  // not made yet); content's Install calls it, so the first level's build finds them made.
  static void PrepareMeshes();
};

// Adds a MeshRenderer with `mesh` and `material` to `node` and returns it.
engine::MeshRenderer* AddRenderer(engine::Node& node, const MeshPtr& mesh, const MaterialPtr& material);
// A child named `name` at local position `at`, scaled by `scale`, drawn with `mesh` and `material`.
engine::Node* AddShape(engine::Node& parent, const char* name, const MeshPtr& mesh, const MaterialPtr& material,
                       engine::Vector3 at, engine::Vector3 scale = {1, 1, 1},
                       engine::Vector3 euler = {0, 0, 0});

}  // namespace content
