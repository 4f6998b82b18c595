// The falling-ball level scene: the hero on top of a column of planks that slides sideways under
// the player's finger, hazards beside the planks, spiked walls at the screen's sides, and the row
// of multiplier cubes at the bottom above a spiked floor. The column's content is laid by
// DropCourse on the first frame, once the course width is known; this file builds the rest.
#include <string>

#include "content/game_content.h"
#include "content/layers.h"
#include "content/level_tuning.h"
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

Node* BuildHero(engine::Scene& scene, const Palette& p, const HeroDef& def) {
  Node* hero = scene.CreateRoot("Hero");
  hero->SetLayer(Layer(game::Hero::Layer));
  auto* body = hero->AddComponent<engine::Body>();
  body->SetMass(def.mass);
  body->SetDrag(def.drag);
  body->SetConstraints(engine::kFreezePositionZ);
  auto* sphere = hero->AddComponent<engine::SphereCollider>();
  sphere->SetRadius(def.radius);
  sphere->SetMaterial({def.friction, def.bounciness});
  AddShape(*hero, "Model", p.ballSphere, p.ball, {0, 0, 0});
  hero->AddComponent<game::Hero>()->Rigid = body;
  return hero;
}

void BuildCamera(engine::Scene& scene, Node& hero, const DropCameraDef& def) {
  const Vector3 offset{0, -def.below, -def.back};
  Node* output = scene.CreateRoot("MainCamera");
  output->SetTag("MainCamera");
  output->SetLocalPosition(offset);
  auto* camera = output->AddComponent<engine::Camera>();
  camera->fieldOfView = def.fov;
  camera->farClipPlane = def.farClip;
  camera->backgroundColor = Rgb(def.background.r, def.background.g, def.background.b);
  output->AddComponent<engine::rig::CameraBrain>();

  Node* follow = scene.CreateRoot("DropCamera");
  follow->SetLocalPosition(offset);
  auto* vcam = follow->AddComponent<engine::rig::VirtualCamera>();
  vcam->m_Priority = def.priority;
  vcam->m_Follow = &hero;
  vcam->m_Lens.FieldOfView = def.fov;
  auto* body = follow->AddComponent<engine::rig::Transposer>();
  body->m_FollowOffset = offset;
  body->m_XDamping = 0;  // sideways and in depth the view is held, not damped
  body->m_YDamping = def.yDamping;
  body->m_ZDamping = 0;
  // The column slides, not the view: the camera keeps the course centred.
  auto* centre = follow->AddComponent<morvik::game::CameraPositionConstraint>();
  centre->FreezeX = true;
  centre->X = 0;
}

// One segment of a side wall: spikes pointing inwards (+x before the right wall turns round).
game::SpikeTrap* WallSegment(Node& wall, int i, float y, const Palette& p, const WallsDef& def) {
  Node* seg = wall.CreateChild("Spikes" + std::to_string(i));
  seg->SetLocalPosition({0, y, 0});
  seg->SetLayer(Layer(game::SpikeTrap::cLayer));
  auto* box = seg->AddComponent<engine::BoxCollider>();
  box->SetSize({def.segmentWidth, def.step, def.segmentDepth});
  box->SetTrigger(true);
  AddShape(*seg, "Base", p.unitBox, p.hazardMat, {def.baseX, 0, 0}, {def.baseWidth, def.step, def.baseDepth});
  for (int k = 0; k < def.spikesPerSegment; ++k)
    AddShape(*seg, ("Spike" + std::to_string(k)).c_str(), p.diamond, p.spikeMat,
             {def.spikeX, (static_cast<float>(k) + 0.5f) * def.step / static_cast<float>(def.spikesPerSegment) - def.step / 2, 0},
             def.spikeSize, def.spikeEuler);
  return seg->AddComponent<game::SpikeTrap>();
}

// The side walls and the spiked floor; returns the floor.
Node* BuildWalls(engine::Scene& scene, const Palette& p, const WallsDef& def) {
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
    for (float y = def.top; y > -def.depth; y -= def.step, ++i)
      column->mSpikeTraps.emplace_back(WallSegment(*wall, i, y, p, def));
    (side == 0 ? traps->LeftSpikeTrap : traps->RightSpikeTrap) = column;
  }
  Node* floor = root->CreateChild("BottomSpikeTrap");
  floor->SetLocalPosition({0, -def.depth, 0});
  traps->BottomSpikeTrap = floor->AddComponent<game::BottomSpikeTrap>();
  Node* spikes = floor->CreateChild("Spikes");
  spikes->SetLayer(Layer(game::SpikeTrap::cLayer));
  spikes->AddComponent<game::SpikeTrap>();
  auto* box = spikes->AddComponent<engine::BoxCollider>();
  box->SetSize(def.floorBox);
  box->SetTrigger(true);
  AddShape(*spikes, "Base", p.unitBox, p.hazardMat, def.floorBaseAt, def.floorBaseSize);
  for (int k = 0; k < def.floorSpikes; ++k)
    AddShape(*spikes, ("Spike" + std::to_string(k)).c_str(), p.diamond, p.spikeMat,
             {static_cast<float>(k - def.floorSpikes / 2) * def.floorSpikeStep, def.floorSpikeY, 0}, def.floorSpikeSize);
  return floor;
}

// The nine cubes side by side, each with a solid top the hero lands on.
Node* BuildCubes(Node& column, const Palette& p, const std::vector<MaterialPtr>& materials, const DropCubesDef& def,
                 float wallDepth) {
  Node* row = column.CreateChild("MultipleCubes");
  // Out of the way until DropCourse puts the row below the last plank: the physics steps before
  // that first frame must not find the resting hero on a cube.
  row->SetLocalPosition({0, -wallDepth - def.hiddenBelow, 0});
  auto* cubes = row->AddComponent<game::MultipleCubes>();
  // MultipleCubes moves its row to local x -2 on its first frame; the cubes make up for it.
  const float shift = -game::MultipleCubes::cStartLocalX;
  const float middle = static_cast<float>(def.count - 1) / 2;
  for (int i = 0; i < def.count; ++i) {
    Node* node = row->CreateChild("Cube" + std::to_string(i));
    node->SetLocalPosition({shift + (static_cast<float>(i) - middle) * def.width, 0, 0});
    auto* cube = node->AddComponent<game::MultipleCube>();
    Node* model = node->CreateChild("Model");
    model->SetLayer(Layer(kCubeLayer));
    model->SetLocalScale({def.width * def.modelShare, 1, def.depth});
    auto* modelC = model->AddComponent<game::MultipleCubeModel>();
    modelC->CubeMeshRenderer = AddRenderer(*model, p.unitBox, materials.empty() ? p.wood : materials[0]);
    Node* solid = node->CreateChild("Solid");
    solid->SetLayer(Layer(kCubeLayer));
    solid->AddComponent<engine::BoxCollider>()->SetSize({def.width, 1, def.depth});
    solid->AddComponent<game::CubeLanding>()->Cube = cube;
    AddCubeLabel(*node, def.labelZ, def.labelFontSize, *cube, *modelC, *cubes);
  }
  return row;
}
}  // namespace

void BuildDropLevelScene(engine::Scene& scene) { BuildDropLevelScene(scene, DropLevelDef{}); }

void BuildDropLevelScene(engine::Scene& scene, const DropLevelDef& def) {
  auto palette = Palette::Make(0);  // the falling ball's world is not bent
  const Palette& p = *palette;
  LinearFog(def.light.fog);
  game::AssetTree& assets = EnsureLevelSingletons(scene);

  Node* sun = scene.CreateRoot("DirectionalLight");
  sun->SetLocalEulerAngles(def.light.sunEuler);
  sun->AddComponent<engine::Light>();

  Node* hero = BuildHero(scene, p, def.hero);
  BuildCamera(scene, *hero, def.camera);
  Node* floor = BuildWalls(scene, p, def.walls);

  Node* columnNode = scene.CreateRoot("Baffles");
  auto* slide = columnNode->AddComponent<morvik::essential::SlideBehaviour>();
  auto* column = columnNode->AddComponent<game::Baffles>();
  column->SlideBehaviour = slide;
  Node* cubes = BuildCubes(*columnNode, p, assets.MultipleCubeMaterilas, def.cubes, def.walls.depth);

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
