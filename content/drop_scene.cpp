// The falling-ball level scene: the hero on top of a column of planks that slides sideways under
// the player's finger, hazards beside the planks, spiked walls at the screen's sides, and the row
// of multiplier cubes at the bottom above a spiked floor. The column's content is laid by
// DropCourse on the first frame, once the course width is known; this file builds the rest.
#include <string>

#include "content/game_content.h"
#include "content/layers.h"
#include "content/palette.h"
#include "content/templates/templates.h"
#include "engine/camera_rig/camera_brain.h"
#include "engine/camera_rig/stages.h"
#include "engine/camera_rig/virtual_camera.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/text.h"
#include "essential/input/slide_behaviour.h"
#include "game/cameras/camera_position_constraint.h"
#include "game/course/baffles.h"
#include "game/course/asset_tree.h"
#include "game/course/hazards.h"
#include "game/course/multiple_cubes.h"
#include "game/drop/drop_course.h"
#include "game/hero/hero.h"
#include "game/rally/course_metrics.h"

namespace content {
namespace game = morvik::game;
using engine::Node;
using engine::Vector3;

namespace {
constexpr int kCubeCount = 9;
constexpr float kCubeWidth = 1.25f;     // world units; the row spans 11.25, the course's width
constexpr float kWallStep = 5.0f;       // world units between spike segments on a side wall
constexpr float kWallDepth = 140.0f;    // the walls reach this far down (the longest column and its cubes)
constexpr float kHeroRadius = 0.3f;
constexpr float kCameraBelow = 2.0f;    // the camera looks a little below the hero, where it falls

Node* BuildHero(engine::Scene& scene, const Palette& p) {
  Node* hero = scene.CreateRoot("Hero");
  hero->SetLayer(Layer(game::Hero::Layer));
  auto* body = hero->AddComponent<engine::Body>();
  body->SetMass(1);
  body->SetDrag(0.3f);
  body->SetConstraints(engine::kFreezePositionZ);
  auto* sphere = hero->AddComponent<engine::SphereCollider>();
  sphere->SetRadius(kHeroRadius);
  sphere->SetMaterial({0.5f, 0.1f});
  AddShape(*hero, "Model", p.ballSphere, p.ball, {0, 0, 0});
  hero->AddComponent<game::Hero>()->Rigid = body;
  return hero;
}

void BuildCamera(engine::Scene& scene, Node& hero) {
  Node* output = scene.CreateRoot("MainCamera");
  output->SetTag("MainCamera");
  output->SetLocalPosition({0, -kCameraBelow, -17});
  auto* camera = output->AddComponent<engine::Camera>();
  camera->fieldOfView = 60;
  camera->farClipPlane = 200;
  camera->backgroundColor = Rgb(40, 44, 70);
  output->AddComponent<engine::rig::CameraBrain>();

  Node* follow = scene.CreateRoot("DropCamera");
  follow->SetLocalPosition({0, -kCameraBelow, -17});
  auto* vcam = follow->AddComponent<engine::rig::VirtualCamera>();
  vcam->m_Priority = 10;
  vcam->m_Follow = &hero;
  vcam->m_Lens.FieldOfView = 60;
  auto* body = follow->AddComponent<engine::rig::Transposer>();
  body->m_FollowOffset = {0, -kCameraBelow, -17};
  body->m_XDamping = 0;
  body->m_YDamping = 0.25f;
  body->m_ZDamping = 0;
  // The column slides, not the view: the camera keeps the course centred.
  auto* centre = follow->AddComponent<morvik::game::CameraPositionConstraint>();
  centre->FreezeX = true;
  centre->X = 0;
}

// One segment of a side wall: spikes pointing inwards (+x before the right wall turns round).
game::SpikeTrap* WallSegment(Node& wall, int i, float y, const Palette& p) {
  Node* seg = wall.CreateChild("Spikes" + std::to_string(i));
  seg->SetLocalPosition({0, y, 0});
  seg->SetLayer(Layer(game::SpikeTrap::cLayer));
  auto* box = seg->AddComponent<engine::BoxCollider>();
  box->SetSize({0.5f, kWallStep, 2});
  box->SetTrigger(true);
  AddShape(*seg, "Base", p.unitBox, p.hazardMat, {-0.15f, 0, 0}, {0.3f, kWallStep, 1.4f});
  for (int k = 0; k < 3; ++k)
    AddShape(*seg, ("Spike" + std::to_string(k)).c_str(), p.diamond, p.spikeMat,
             {0.15f, (static_cast<float>(k) - 1) * kWallStep / 3, 0}, {0.9f, 0.9f, 0.9f}, {0, 0, -90});
  return seg->AddComponent<game::SpikeTrap>();
}

// The side walls and the spiked floor; returns the floor.
Node* BuildWalls(engine::Scene& scene, const Palette& p) {
  Node* root = scene.CreateRoot("SpikeTraps");
  // Where SpikeTraps puts the walls on its first frame (the course's half width); standing there
  // from the start, they never meet the hero resting at the top before then.
  const float half = game::CourseMetrics::ForScreen(engine::Screen::width(), engine::Screen::height()).halfWidth;
  auto* traps = root->AddComponent<game::SpikeTraps>();
  for (int side = 0; side < 2; ++side) {
    Node* wall = root->CreateChild(side == 0 ? "LeftSpikeTrap" : "RightSpikeTrap");
    wall->SetLocalPosition({side == 0 ? -half : half, 0, 0});
    if (side == 1) wall->SetLocalEulerAngles({0, 180, 0});
    auto* column = wall->AddComponent<game::VerticalSpikeTrap>();
    int i = 0;
    for (float y = 2; y > -kWallDepth; y -= kWallStep, ++i) column->mSpikeTraps.emplace_back(WallSegment(*wall, i, y, p));
    (side == 0 ? traps->LeftSpikeTrap : traps->RightSpikeTrap) = column;
  }
  Node* floor = root->CreateChild("BottomSpikeTrap");
  floor->SetLocalPosition({0, -kWallDepth, 0});
  traps->BottomSpikeTrap = floor->AddComponent<game::BottomSpikeTrap>();
  Node* spikes = floor->CreateChild("Spikes");
  spikes->SetLayer(Layer(game::SpikeTrap::cLayer));
  spikes->AddComponent<game::SpikeTrap>();
  auto* box = spikes->AddComponent<engine::BoxCollider>();
  box->SetSize({40, 0.8f, 4});
  box->SetTrigger(true);
  AddShape(*spikes, "Base", p.unitBox, p.hazardMat, {0, -0.3f, 0}, {16, 0.3f, 1.4f});
  for (int k = 0; k < 15; ++k)
    AddShape(*spikes, ("Spike" + std::to_string(k)).c_str(), p.diamond, p.spikeMat,
             {static_cast<float>(k - 7) * 1.0f, 0.1f, 0}, {0.8f, 0.9f, 0.8f});
  return floor;
}

// The nine cubes side by side, each with a solid top the hero lands on.
Node* BuildCubes(Node& column, const Palette& p, const std::vector<MaterialPtr>& materials) {
  Node* row = column.CreateChild("MultipleCubes");
  // Out of the way until DropCourse puts the row below the last plank: the physics steps before
  // that first frame must not find the resting hero on a cube.
  row->SetLocalPosition({0, -kWallDepth - 10, 0});
  auto* cubes = row->AddComponent<game::MultipleCubes>();
  // MultipleCubes moves its row to local x -2 on its first frame; the cubes make up for it.
  const float shift = -game::MultipleCubes::cStartLocalX;
  for (int i = 0; i < kCubeCount; ++i) {
    Node* node = row->CreateChild("Cube" + std::to_string(i));
    node->SetLocalPosition({shift + (static_cast<float>(i) - 4) * kCubeWidth, 0, 0});
    auto* cube = node->AddComponent<game::MultipleCube>();
    Node* model = node->CreateChild("Model");
    model->SetLayer(Layer(kCubeLayer));
    model->SetLocalScale({kCubeWidth * 0.96f, 1, 1.2f});
    auto* modelC = model->AddComponent<game::MultipleCubeModel>();
    modelC->CubeMeshRenderer = AddRenderer(*model, p.unitBox, materials.empty() ? p.wood : materials[0]);
    Node* solid = node->CreateChild("Solid");
    solid->SetLayer(Layer(kCubeLayer));
    solid->AddComponent<engine::BoxCollider>()->SetSize({kCubeWidth, 1, 1.2f});
    solid->AddComponent<game::CubeLanding>()->Cube = cube;
    Node* label = node->CreateChild("Label");
    label->SetLocalPosition({0, 0, -0.62f});
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = 48;
    cube->MultipleCubeModel = modelC;
    cube->MultipleText = text;
    cubes->AllMultipleCubes.emplace_back(cube);
  }
  return row;
}
}  // namespace

void BuildDropLevelScene(engine::Scene& scene) {
  auto palette = Palette::Make(0);
  const Palette& p = *palette;
  LinearFog(Rgb(40, 44, 70), 22, 60, Rgb(120, 124, 150));
  game::AssetTree& assets = EnsureLevelSingletons(scene);

  Node* sun = scene.CreateRoot("DirectionalLight");
  sun->SetLocalEulerAngles({40, -25, 0});
  sun->AddComponent<engine::Light>();

  Node* hero = BuildHero(scene, p);
  BuildCamera(scene, *hero);
  Node* floor = BuildWalls(scene, p);

  Node* columnNode = scene.CreateRoot("Baffles");
  auto* slide = columnNode->AddComponent<morvik::essential::SlideBehaviour>();
  auto* column = columnNode->AddComponent<game::Baffles>();
  column->SlideBehaviour = slide;
  Node* cubes = BuildCubes(*columnNode, p, assets.MultipleCubeMaterilas);

  auto* course = scene.CreateRoot("DropCourse")->AddComponent<game::DropCourse>();
  course->Column = column;
  course->Hero = hero->GetComponent<game::Hero>();
  course->Cubes = cubes;
  course->BottomSpikes = floor;
  course->BaffleTemplate = templates::Baffle(palette);
  course->ClawsTemplate = templates::Claws(palette);
  course->HammerTemplate = templates::Hammer(palette);
}

}  // namespace content
