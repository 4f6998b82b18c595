// The level scene: built from the level number chosen at Restart/Restore. The course curve starts
// at the origin and runs along +z; its length grows with the level (see course.h). Everything that
// moves with the course lives under the RelativeMotion node, which stands at the origin.
#include <string>

#include "content/course.h"
#include "content/game_content.h"
#include "content/layers.h"
#include "content/road.h"
#include "content/palette.h"
#include "content/templates/templates.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/camera_rig/camera_animator.h"
#include "engine/camera_rig/camera_brain.h"
#include "engine/camera_rig/stages.h"
#include "engine/camera_rig/target_group.h"
#include "engine/camera_rig/virtual_camera.h"
#include "engine/core/world.h"
#include "engine/curve/curve.h"
#include "engine/curve/curve_math.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/render_settings.h"
#include "engine/render/text.h"
#include "engine/render/world_bend.h"
#include "essential/input/slide_behaviour.h"
#include "essential/input/tap_behaviour.h"
#include "essential/game_mode.h"
#include "essential/level_manager.h"
#include "essential/screen/camera_compatibility.h"
#include "game/cameras/camera_position_constraint.h"
#include "game/cameras/group_framing_compatibility.h"
#include "game/cameras/main_camera.h"
#include "game/cameras/win_camera.h"
#include "game/course/multiple_cubes.h"
#include "game/course/relative_motion.h"
#include "game/course/road.h"
#include "game/course/turnout.h"
#include "game/course/world_bend.h"
#include "game/launcher/tennis_machine.h"
#include "game/prizes/prize_trajectory.h"
#include "game/rally/rackets.h"
#include "game/rally/shared.h"
#include "game/rally/tap_guide_spheres.h"
#include "kit/effects/blob_shadow.h"
#include "game/rally/tennis.h"
#include "game/rally/tennis_trajectory.h"
#include "game/course/asset_tree.h"
#include "kit/motion/curve_utility.h"
#include "kit/motion/trajectory_behaviour.h"
#include "kit/sight/clear_sight.h"
#include "kit/sight/dotted_sight.h"

namespace content {
namespace game = morvik::game;
using engine::Node;
using engine::Vector3;

namespace {
constexpr float kBallHeight = 5.0f;       // world units: the opening drop takes 2 s
constexpr float kPierAhead = 15.0f;       // the pier stands this far beyond the course's end
constexpr float kCubesAhead = 6.0f;       // pier-local z of the cube column
constexpr float kCubeStep = 1.05f;        // cube size 1 plus a small gap
constexpr float kFinishAhead = 8.5f;      // pier-local z of the finish wall (0.5 thick each way)
constexpr int kCubeCount = 9;

int CurrentLevel() {
  auto* levels = morvik::essential::LevelManager::Singleton();
  const int level = levels ? levels->LevelIndex() : 1;
  return level >= 1 ? level : 1;
}


game::AssetTree* BuildAssetTree(Node& node, const std::shared_ptr<const Palette>& palette) {
  auto* assets = node.AddComponent<game::AssetTree>();
  assets->RacketTemplate = templates::Racket(palette);
  assets->PrizeTrajectoryTemplate = templates::PrizeTrajectory();
  assets->PrizeTemplates = {templates::Ring(palette), templates::Diamond(palette), templates::MorningStar(palette)};
  assets->SurfaceExplosionGrassTemplate = templates::SurfaceExplosionGrass();
  assets->ScoreRewardTemplate = templates::ScoreReward();
  assets->JumpSphereTemplate = templates::JumpSphere(palette);
  assets->PowerboxSpeedTemplate = templates::PowerboxSpeed(palette);
  assets->JumpPlatformTemplate = templates::JumpPlatform(palette);
  assets->FireworksTemplate = templates::Fireworks();
  assets->FlareTemplate = templates::Flare();
  assets->TapGuideSphereTemplate = templates::TapGuideSphere();
  assets->RoadPierModelTemplate = templates::RoadPierModel(palette);
  assets->MultipleCubeMaterilas = palette->cubeMaterials;
  return assets;
}

// Grass on both sides, and a tree every 10 units on alternating sides.
void BuildScenery(Node& parent, const engine::CurveMath& course, const Palette& p,
                  game::WorldBendMaterialManager& bend) {
  // A flat field along z, cut every 4 units so that the bend curves it (a strip following the
  // course would fold over itself inside the bends at this width).
  const float length = course.TotalLength() + kPierAhead + 20;
  const float fieldDepth = length + 100;
  Node* ground = parent.CreateChild("Ground");
  ground->SetLocalPosition({0, -0.03f, fieldDepth * 0.5f - 40});
  bend.WorldBendRenderers.emplace_back(AddRenderer(
      *ground, engine::shapes::Plane(140, fieldDepth, 8, static_cast<int>(fieldDepth / 4)), p.ground));
  int i = 0;
  for (float d = 5; d < length; d += 10, ++i) {
    const float side = i % 2 == 0 ? 1.f : -1.f;
    const Vector3 at = course.CalcPositionByDistance(std::min(d, course.TotalLength())) +
                       Vector3{side * (7.5f + static_cast<float>(i % 3) * 1.5f), 0,
                               d > course.TotalLength() ? d - course.TotalLength() : 0};
    Node* tree = parent.CreateChild("Tree" + std::to_string(i));
    tree->SetLocalPosition({at.x, 0, at.z});
    const float s = 1.0f + 0.25f * static_cast<float>((i * 7) % 3);
    bend.WorldBendRenderers.emplace_back(
        AddShape(*tree, "Trunk", p.cylinder, p.trunk, {0, 0.8f * s, 0}, {0.35f * s, 1.6f * s, 0.35f * s})
            ->GetComponent<engine::MeshRenderer>());
    bend.WorldBendRenderers.emplace_back(
        AddShape(*tree, "Crown", p.unitSphere, p.crown, {0, 2.3f * s, 0}, {2.0f * s, 2.2f * s, 2.0f * s})
            ->GetComponent<engine::MeshRenderer>());
  }
}

Node* BuildBall(Node& parent, const Palette& p) {
  Node* ball = parent.CreateChild("Tennis");
  ball->SetLayer(Layer(game::Tennis::cLayer));
  ball->SetTag("ClearSightTarget");  // the camera keeps it in sight; the stats watch it
  ball->SetLocalPosition({0, kBallHeight, 0});
  auto* tennis = ball->AddComponent<game::Tennis>();
  auto* collider = ball->AddComponent<engine::SphereCollider>();
  collider->SetRadius(game::Tennis::cRadius);
  // Moved by tweens, never by forces: kinematic, so it reports its contacts with static colliders.
  auto* body = ball->AddComponent<engine::Body>();
  body->SetKinematic(true);
  body->SetUseGravity(false);
  auto* sound = ball->AddComponent<engine::AudioSource>();
  sound->clip = engine::Audio::Clip("flight");
  tennis->AudioSource = sound;
  tennis->ModelTrans = AddShape(*ball, "Model", p.ballSphere, p.ball, {0, 0, 0});
  // The small centre collider the rings measure their score by.
  Node* center = ball->CreateChild("Center");
  center->SetLayer(Layer(game::Tennis::cCenterLayer));
  center->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);

  // Its soft shadow on the road below, so its height can be judged.
  Node* shadow = parent.CreateChild("TennisShadow");
  auto* blob = shadow->AddComponent<morvik::kit::BlobShadow>();
  blob->Target = ball;
  blob->Renderer = AddRenderer(*shadow, p.flatDisc, p.blobShadow);
  blob->Ground = engine::LayerMask::Of(Layer(game::Road::cLayer));
  return ball;
}

// The pier with the cube column beyond it, the finish wall behind the cubes and the launcher.
Node* BuildPier(Node& parent, Vector3 courseEnd, const Palette& p) {
  Node* pier = parent.CreateChild("RoadPier");
  pier->SetLocalPosition(courseEnd + Vector3{0, 0, kPierAhead});  // the racket line places it again
  pier->AddComponent<game::RoadPier>();

  Node* column = pier->CreateChild("MultipleCubes");
  column->SetLocalPosition({0, 0, kCubesAhead});
  auto* cubes = column->AddComponent<game::MultipleCubes>();
  const int cubeLayer = Layer(kCubeLayer);
  for (int i = 0; i < kCubeCount; ++i) {
    Node* node = column->CreateChild("Cube" + std::to_string(i));
    node->SetLocalPosition({0, 0.55f + kCubeStep * static_cast<float>(i), 0});
    auto* cube = node->AddComponent<game::MultipleCube>();
    Node* model = node->CreateChild("Model");
    model->SetLayer(cubeLayer);
    auto* modelC = model->AddComponent<game::MultipleCubeModel>();
    modelC->CubeMeshRenderer = AddRenderer(*model, p.unitBox, p.cubeMaterials[0]);
    model->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    // The label belongs to the model, so a knocked cube takes its number along.
    Node* label = model->CreateChild("Label");
    label->SetLocalPosition({0, 0, -0.52f});
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = 56;
    cube->MultipleCubeModel = modelC;
    cube->MultipleText = text;
    cubes->AllMultipleCubes.emplace_back(cube);
  }

  Node* finish = pier->CreateChild("InvisibleRoad");
  finish->SetLocalPosition({0, 0, kFinishAhead});
  auto* invisible = finish->AddComponent<game::InvisibleRoad>();
  Node* wall = finish->CreateChild("Model");
  wall->SetLayer(Layer(game::InvisibleRoad::cLayer));
  wall->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 1});  // 75 tall once started
  invisible->ModelTrans = wall;

  // The launcher beside the deck: in Win a slide turns it and shows its dotted aiming line.
  Node* machine = pier->CreateChild("TennisMachine");
  machine->SetLocalPosition({-4.6f, 0, -2});
  auto* slide = machine->AddComponent<morvik::essential::SlideBehaviour>();
  AddShape(*machine, "Stand", p.cylinder, p.machineBody, {0, 0.5f, 0}, {0.9f, 1.0f, 0.9f});
  AddShape(*machine, "Body", p.unitBox, p.machineBody, {0, 1.25f, 0}, {0.9f, 0.6f, 1.1f});
  AddShape(*machine, "Barrel", p.cylinder, p.machineBarrel, {0, 1.35f, 0.8f}, {0.3f, 0.9f, 0.3f}, {90, 0, 0});
  Node* sightTrans = machine->CreateChild("Sight");
  sightTrans->SetLocalPosition({0, 1.35f, 3});
  Node* center = machine->CreateChild("Center");
  center->SetLocalPosition({0, 1.35f, 1.3f});
  auto* line = center->AddComponent<engine::LineRenderer>();
  line->material = std::make_shared<engine::Material>("Line");
  line->material->mainTexture = "Dots";
  line->startWidth = line->endWidth = 0.18f;
  line->SetEnabled(false);
  center->AddComponent<morvik::kit::DottedSightBehaviour>()->LineRenderer = line;
  auto* launcher = machine->AddComponent<game::TennisMachine>();
  launcher->SlideBehaviour = slide;
  launcher->CenterTrans = center;
  launcher->SightTrans = sightTrans;
  return pier;
}

void BuildCameras(engine::Scene& scene, int bendSide, const engine::CurveMath& course) {
  Node* groupNode = scene.CreateRoot("TargetGroup");
  groupNode->SetLocalPosition({0, 2, 10});
  auto* group = groupNode->AddComponent<engine::rig::TargetGroup>();
  // Until the racket line hands over its first two rackets (at Ready), the group frames where
  // they will stand, exactly as the racket line will: the first drawn frame is the settled view.
  std::vector<engine::Ref<Node>> opening;
  for (int i = 0; i < 2; ++i) {
    Node* mark = scene.CreateRoot("OpeningTarget" + std::to_string(i));
    engine::Quaternion rotation;
    mark->SetLocalPosition(morvik::kit::CurveUtility::CalcPositionAndRotation(
        &course, static_cast<float>(i) * game::Rackets::cFixedSpacing, rotation));
    opening.emplace_back(mark);
  }
  group->SetTargets(std::make_shared<std::vector<engine::rig::TargetGroup::Target>>(
      std::vector<engine::rig::TargetGroup::Target>{{engine::Ref<Node>(), 0, 0}, {opening[0], 1, 1}, {opening[1], 1, 0}}));

  Node* play = scene.CreateRoot("PlayCamera");
  play->SetLocalPosition({0, 10, -8});
  auto* vcam = play->AddComponent<engine::rig::VirtualCamera>();
  vcam->m_Priority = 10;
  vcam->m_Follow = groupNode;
  vcam->m_LookAt = groupNode;
  auto* body = play->AddComponent<engine::rig::Transposer>();
  body->m_FollowOffset = {0, 9, -18};
  body->m_XDamping = 1.2f;
  body->m_ZDamping = 0.8f;
  auto* composer = play->AddComponent<engine::rig::GroupComposer>();
  composer->m_TrackedObjectOffset = {0, 2, 3};
  composer->m_ScreenY = 0.6f;
  composer->m_GroupFramingSize = 0.7f;
  composer->m_FrameDamping = 1.2f;
  composer->m_MinimumFOV = 35;
  play->AddComponent<morvik::game::GroupFramingCompatibility>();
  // A steady height while the group bobs with the ball.
  auto* height = play->AddComponent<morvik::game::CameraPositionConstraint>();
  height->FreezeY = true;
  height->Y = 11.5f;
  auto* main = play->AddComponent<game::MainCamera>();
  main->VirtualCamera = vcam;
  main->TargetGroup = group;

  // The win camera: idle at a low priority until its "Working" state plays and takes over from
  // behind and above the pier, drifting towards the cubes.
  Node* win = scene.CreateRoot("WinCamera");
  win->SetLocalPosition({0, 6, -20});
  win->SetLocalEulerAngles({8, 0, 0});
  auto* winVcam = win->AddComponent<engine::rig::VirtualCamera>();
  winVcam->m_Priority = 0;
  winVcam->m_Lens.FieldOfView = 60;
  win->AddComponent<morvik::essential::VirtualCameraCompatibility>();  // wider on tall phones
  auto* animator = win->AddComponent<engine::rig::CameraAnimator>();
  engine::rig::CameraAnimationState working;
  working.name = game::WinCamera::cStateName;
  working.relative = true;
  working.livePriority = 20;
  const float s = static_cast<float>(bendSide);
  // Looking a little up at first, so the last, highest toss stays in the picture.
  working.keys = {{0, {0, 6, -18}, {-7, 0, 0}}, {game::WinCamera::cDuration, {1.5f * s, 5.5f, -11}, {-4, -6 * s, 0}}};
  animator->m_States.push_back(working);
  win->AddComponent<game::WinCamera>()->Animator = animator;

  // The output camera comes last: when it is created the virtual cameras it shows exist, so it
  // starts on the live view.
  Node* output = scene.CreateRoot("MainCamera");
  output->SetTag("MainCamera");
  output->SetLocalPosition({0, 10, -8});
  auto* camera = output->AddComponent<engine::Camera>();
  camera->fieldOfView = 60;
  camera->farClipPlane = 400;
  camera->backgroundColor = Rgb(150, 200, 240);
  auto* brain = output->AddComponent<engine::rig::CameraBrain>();
  brain->m_DefaultBlend.m_Time = 1.5f;
  // Prizes, rackets and cubes between the camera and the ball fade quickly enough that the ball
  // never hides behind one, and come back once passed.
  auto* clear = output->AddComponent<morvik::kit::ClearSightBehaviour>();
  clear->LayerMask = engine::LayerMask::GetMask({kPrizeLayer, kCubeLayer, kSightObstacleLayer});
  clear->FadeOutSpeed = 8;
  clear->FadeInSpeed = 2.5f;
  clear->TargetTransparency = 0.2f;
}
}  // namespace

void LinearFog(engine::Color color, float start, float end, engine::Color ambient) {
  auto& rs = engine::RenderSettings::Current();
  rs.fog = true;
  rs.fogMode = engine::FogMode::Linear;
  rs.fogColor = color;
  rs.fogStartDistance = start;
  rs.fogEndDistance = end;
  // Linear fog scaled by density / reference, so fading the density clears it.
  rs.fogDensity = 0.01f;
  rs.fogDensityReference = 0.01f;
  rs.ambientLight = ambient;
}

game::AssetTree& EnsureLevelSingletons(engine::Scene& scene) {
  // Made by the first level and, being root singletons, persist: later levels use them again
  // instead of bringing copies that would be removed at once (and leave both types reporting
  // themselves destroyed from then on). Their per-round state is reset at every level's start.
  // The registry is the rally's whichever mode comes first, so a later switch finds it whole.
  auto& world = engine::World::Current();
  if (!world.FindObjectOfType<game::Shared>(true)) scene.CreateRoot("Shared")->AddComponent<game::Shared>();
  if (auto* assets = world.FindObjectOfType<game::AssetTree>(true)) return *assets;
  return *BuildAssetTree(*scene.CreateRoot("AssetTree"),
                         Palette::Make(static_cast<int>(engine::BendType::Runner)));
}

void BuildLevelScene(engine::Scene& scene) {
  if (morvik::essential::GameModes::Current() == morvik::essential::GameMode::Drop) {
    BuildDropLevelScene(scene);
  } else {
    BuildRallyLevelScene(scene);
  }
}

void BuildRallyLevelScene(engine::Scene& scene) {
  const int level = CurrentLevel();
  const float length = CourseLength(level);
  const int bendSide = level % 2 == 0 ? 1 : -1;
  const int bendType = static_cast<int>(engine::BendType::Runner);
  auto palette = Palette::Make(bendType);
  const Palette& p = *palette;
  LinearFog(Rgb(186, 220, 245), 45, 140, Rgb(120, 128, 140));

  EnsureLevelSingletons(scene);

  Node* levelRoot = scene.CreateRoot("Level");
  Node* bendNode = levelRoot->CreateChild("WorldBend");
  auto* controller = bendNode->AddComponent<engine::BendController>();
  controller->bendType = bendType;
  controller->verticalSize = 0.0007f;
  controller->verticalOffset = 15;
  controller->horizontalSize = 0.0005f * static_cast<float>(bendSide);
  controller->horizontalOffset = 20;
  bendNode->AddComponent<game::WorldBendManager>()->BendController = controller;
  auto* bendMaterials = bendNode->AddComponent<game::WorldBendMaterialManager>();

  Node* sun = scene.CreateRoot("DirectionalLight");
  sun->SetLocalEulerAngles({50, -30, 0});
  sun->AddComponent<engine::Light>();

  Node* frame = scene.CreateRoot("RelativeMotion");
  frame->AddComponent<game::RelativeMotion>();

  Node* courseNode = frame->CreateChild("Course");
  auto* curve = courseNode->AddComponent<engine::Curve>();
  BuildCourseCurve(*curve, length, level);
  auto* course = courseNode->AddComponent<engine::CurveMath>();

  BuildCameras(scene, bendSide, *course);

  BuildRoad(*frame, *courseNode, p);
  BuildScenery(*frame->CreateChild("Scenery"), *course, p, *bendMaterials);

  Node* racketsNode = frame->CreateChild("Rackets");
  auto* tap = racketsNode->AddComponent<morvik::essential::TapBehaviour>();
  auto* rackets = racketsNode->AddComponent<game::Rackets>();
  rackets->CurveMath = course;
  rackets->TapBehaviour = tap;

  frame->CreateChild("PrizeTrajectorys")->AddComponent<game::PrizeTrajectorys>();

  Node* ball = BuildBall(*frame, p);
  Node* flight = frame->CreateChild("TennisTrajectory");
  flight->AddComponent<engine::Curve>();
  auto* flightMath = flight->AddComponent<engine::CurveMath>();
  auto* arc = flight->AddComponent<morvik::kit::TrajectoryBehaviour>();
  arc->m_CurveMath = flightMath;
  auto* trajectory = flight->AddComponent<game::TennisTrajectory>();
  trajectory->Tennis = ball;
  trajectory->TrajectoryBehaviour = arc;

  frame->CreateChild("TapGuideSpheres")->AddComponent<game::TapGuideSpheres>();

  Node* turnout = frame->CreateChild("Turnout");
  turnout->AddComponent<game::Turnout>();
  Node* marker = AddShape(*turnout, "Marker", p.unitSphere, p.turnoutMat, {0, 0, 0}, {0.45f, 0.45f, 0.45f});
  marker->SetLayer(Layer(kSightObstacleLayer));
  marker->AddComponent<engine::SphereCollider>()->SetTrigger(true);

  BuildPier(*frame, course->CalcPositionByDistance(course->TotalLength()), p);
}

}  // namespace content
