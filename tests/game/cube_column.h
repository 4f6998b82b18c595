// The pier's column of numbered cubes, as the level scene lays it out, for game tests.
#pragma once
#include <string>

#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text.h"
#include "content/level_tuning.h"
#include "game/course/multiple_cubes.h"

namespace game_test {

// Builds pier → "Cubes" → `count` cubes, placed and spaced as the level scene's defaults place them
// (so a grown cube's trigger meets its neighbours as it does in play), each with a label and a
// trigger model; returns the column.
inline morvik::game::MultipleCubes* BuildCubeColumn(engine::Node& pier, int count) {
  using namespace morvik::game;
  auto* column = pier.CreateChild("Cubes");
  const content::PierDef def;
  column->SetLocalPosition({0, 0, def.cubesAhead});
  auto* cubes = column->AddComponent<MultipleCubes>();
  for (int i = 0; i < count; ++i) {
    auto* cubeNode = column->CreateChild("Cube" + std::to_string(i));
    cubeNode->SetLocalPosition({0, def.firstCubeY + def.cubeStep * static_cast<float>(i), 0});
    auto* cube = cubeNode->AddComponent<MultipleCube>();
    auto* modelNode = cubeNode->CreateChild("Model");
    // As in the level scene: the label is the model's, so it goes where the model goes.
    cube->MultipleText = modelNode->CreateChild("Label")->AddComponent<engine::Text>();
    auto* model = modelNode->AddComponent<MultipleCubeModel>();
    model->CubeMeshRenderer = modelNode->AddComponent<engine::MeshRenderer>();
    modelNode->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    cube->MultipleCubeModel = model;
    cubes->AllMultipleCubes.emplace_back(cube);
  }
  return cubes;
}

}  // namespace game_test
