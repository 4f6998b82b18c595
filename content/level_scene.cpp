// The level scene: built from the level number chosen at Restart/Restore. The course curve starts
// at the origin and runs along +z; its length grows with the level (see course.h). Everything that
// moves with the course lives under the RelativeMotion node, which stands at the origin.
#include <string>

#include "content/course.h"
#include "content/game_content.h"
#include "content/layers.h"
#include "content/level_tuning.h"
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
  // The names of the roots the level makes from these in play, kept now: a name first seen in
  // play would be copied to the heap there.
  for (const engine::Template* t :
       {&assets->RacketTemplate, &assets->PrizeTrajectoryTemplate, &assets->SurfaceExplosionGrassTemplate,
        &assets->ScoreRewardTemplate, &assets->JumpSphereTemplate, &assets->PowerboxSpeedTemplate,
        &assets->JumpPlatformTemplate, &assets->FireworksTemplate, &assets->FlareTemplate,
        &assets->TapGuideSphereTemplate, &assets->RoadPierModelTemplate})
    engine::InternNodeName(t->name);
  for (const engine::Template& t : assets->PrizeTemplates) engine::InternNodeName(t.name);
  return assets;
}

engine::Color Color(Rgb8 c) { return Rgb(c.r, c.g, c.b); }

// The field's mesh depends on its size only, and every course from the longest on has the same
// field: the last one made is kept and given to the next level whose field is the same size.
std::shared_ptr<engine::Mesh> FieldMesh(float width, float depth, int columns, int rows) {
  struct Kept {
    float width = 0, depth = 0;
    int columns = 0, rows = 0;
    std::shared_ptr<engine::Mesh> mesh;
  };
  static Kept* const kept = new Kept();  // never freed: a mesh outlives the worlds it is drawn in
  if (!kept->mesh || kept->width != width || kept->depth != depth || kept->columns != columns || kept->rows != rows)
    *kept = {width, depth, columns, rows, engine::shapes::Plane(width, depth, columns, rows)};
  return kept->mesh;
}

// Grass on both sides, and a tree every few units on alternating sides.
void BuildScenery(Node& parent, const engine::CurveMath& course, const Palette& p,
                  game::WorldBendMaterialManager& bend, const SceneryDef& def, float pierAhead) {
  // A flat field along z, cut across every few units so that the bend curves it (a strip
  // following the course would fold over itself inside the bends at this width).
  const float length = course.TotalLength() + pierAhead + def.beyondPier;
  const float fieldDepth = length + def.fieldMargin;
  Node* ground = parent.CreateChild("Ground");
  ground->SetLocalPosition({0, -def.groundDrop, fieldDepth * 0.5f - def.fieldBehind});
  bend.WorldBendRenderers.emplace_back(AddRenderer(
      *ground,
      FieldMesh(def.fieldWidth, fieldDepth, def.fieldColumns, static_cast<int>(fieldDepth / def.fieldCut)),
      p.ground));
  int i = 0;
  for (float d = def.firstTree; d < length; d += def.treeSpacing, ++i) {
    const float side = i % 2 == 0 ? 1.f : -1.f;
    const Vector3 at = course.CalcPositionByDistance(std::min(d, course.TotalLength())) +
                       Vector3{side * (def.treeSide + static_cast<float>(i % 3) * def.treeSideStep), 0,
                               d > course.TotalLength() ? d - course.TotalLength() : 0};
    Node* tree = parent.CreateChild("Tree" + std::to_string(i));
    tree->SetLocalPosition({at.x, 0, at.z});
    const float s = 1.0f + def.treeScaleStep * static_cast<float>((i * 7) % 3);
    bend.WorldBendRenderers.emplace_back(
        AddShape(*tree, "Trunk", p.cylinder, p.trunk, def.trunkAt * s, def.trunkSize * s)
            ->GetComponent<engine::MeshRenderer>());
    bend.WorldBendRenderers.emplace_back(
        AddShape(*tree, "Crown", p.unitSphere, p.crown, def.crownAt * s, def.crownSize * s)
            ->GetComponent<engine::MeshRenderer>());
  }
}

Node* BuildBall(Node& parent, const Palette& p, const BallDef& def) {
  Node* ball = parent.CreateChild("Tennis");
  ball->SetLayer(Layer(game::Tennis::cLayer));
  ball->SetTag("ClearSightTarget");  // the camera keeps it in sight; the stats watch it
  ball->SetLocalPosition({0, def.height, 0});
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
  center->AddComponent<engine::SphereCollider>()->SetRadius(def.centreRadius);

  // Its soft shadow on the road below, so its height can be judged.
  Node* shadow = parent.CreateChild("TennisShadow");
  auto* blob = shadow->AddComponent<morvik::kit::BlobShadow>();
  blob->Target = ball;
  blob->Renderer = AddRenderer(*shadow, p.flatDisc, p.blobShadow);
  blob->Ground = engine::LayerMask::Of(Layer(game::Road::cLayer));
  return ball;
}

// The pier with the cube column beyond it, the finish wall behind the cubes and the launcher.
Node* BuildPier(Node& parent, Vector3 courseEnd, const Palette& p, const PierDef& def) {
  Node* pier = parent.CreateChild("RoadPier");
  pier->SetLocalPosition(courseEnd + Vector3{0, 0, def.ahead});  // the racket line places it again
  pier->AddComponent<game::RoadPier>();

  Node* column = pier->CreateChild("MultipleCubes");
  column->SetLocalPosition({0, 0, def.cubesAhead});
  auto* cubes = column->AddComponent<game::MultipleCubes>();
  const int cubeLayer = Layer(kCubeLayer);
  for (int i = 0; i < def.cubeCount; ++i) {
    Node* node = column->CreateChild("Cube" + std::to_string(i));
    node->SetLocalPosition({0, def.firstCubeY + def.cubeStep * static_cast<float>(i), 0});
    auto* cube = node->AddComponent<game::MultipleCube>();
    Node* model = node->CreateChild("Model");
    model->SetLayer(cubeLayer);
    auto* modelC = model->AddComponent<game::MultipleCubeModel>();
    modelC->CubeMeshRenderer = AddRenderer(*model, p.unitBox, p.cubeMaterials[0]);
    model->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    // The label belongs to the model, so a knocked cube takes its number along.
    AddCubeLabel(*model, def.labelZ, def.labelFontSize, *cube, *modelC, *cubes);
  }

  Node* finish = pier->CreateChild("InvisibleRoad");
  finish->SetLocalPosition({0, 0, def.finishAhead});
  auto* invisible = finish->AddComponent<game::InvisibleRoad>();
  Node* wall = finish->CreateChild("Model");
  wall->SetLayer(Layer(game::InvisibleRoad::cLayer));
  wall->AddComponent<engine::BoxCollider>()->SetSize(def.finishWallSize);
  invisible->ModelTrans = wall;

  // The launcher beside the deck: in Win a slide turns it and shows its dotted aiming line.
  Node* machine = pier->CreateChild("TennisMachine");
  machine->SetLocalPosition(def.launcherAt);
  auto* slide = machine->AddComponent<morvik::essential::SlideBehaviour>();
  AddShape(*machine, "Stand", p.cylinder, p.machineBody, def.standAt, def.standSize);
  AddShape(*machine, "Body", p.unitBox, p.machineBody, def.bodyAt, def.bodySize);
  AddShape(*machine, "Barrel", p.cylinder, p.machineBarrel, def.barrelAt, def.barrelSize, def.barrelEuler);
  Node* sightTrans = machine->CreateChild("Sight");
  sightTrans->SetLocalPosition(def.sightAt);
  Node* center = machine->CreateChild("Center");
  center->SetLocalPosition(def.aimFrom);
  auto* line = center->AddComponent<engine::LineRenderer>();
  line->material = std::make_shared<engine::Material>("Line");
  line->material->mainTexture = "Dots";
  line->startWidth = line->endWidth = def.aimLineWidth;
  line->SetEnabled(false);
  center->AddComponent<morvik::kit::DottedSightBehaviour>()->LineRenderer = line;
  auto* launcher = machine->AddComponent<game::TennisMachine>();
  launcher->SlideBehaviour = slide;
  launcher->CenterTrans = center;
  launcher->SightTrans = sightTrans;
  return pier;
}

void BuildCameras(engine::Scene& scene, int bendSide, const engine::CurveMath& course, const RallyCameraDef& def) {
  Node* groupNode = scene.CreateRoot("TargetGroup");
  groupNode->SetLocalPosition(def.groupAt);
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
  group->SetTargets(
      engine::rig::TargetGroup::MakeTargets({{engine::Ref<Node>(), 0, 0}, {opening[0], 1, 1}, {opening[1], 1, 0}}));

  Node* play = scene.CreateRoot("PlayCamera");
  play->SetLocalPosition(def.playAt);
  auto* vcam = play->AddComponent<engine::rig::VirtualCamera>();
  vcam->m_Priority = def.playPriority;
  vcam->m_Follow = groupNode;
  vcam->m_LookAt = groupNode;
  auto* body = play->AddComponent<engine::rig::Transposer>();
  body->m_FollowOffset = def.followOffset;
  body->m_XDamping = def.xDamping;
  body->m_ZDamping = def.zDamping;
  auto* composer = play->AddComponent<engine::rig::GroupComposer>();
  composer->m_TrackedObjectOffset = def.trackedOffset;
  composer->m_ScreenY = def.screenY;
  composer->m_GroupFramingSize = def.groupFramingSize;
  composer->m_FrameDamping = def.frameDamping;
  composer->m_MinimumFOV = def.minimumFov;
  play->AddComponent<morvik::game::GroupFramingCompatibility>();
  // A steady height while the group bobs with the ball.
  auto* height = play->AddComponent<morvik::game::CameraPositionConstraint>();
  height->FreezeY = true;
  height->Y = def.playHeight;
  auto* main = play->AddComponent<game::MainCamera>();
  main->VirtualCamera = vcam;
  main->TargetGroup = group;

  // The win camera: idle at a low priority until its "Working" state plays and takes over from
  // behind and above the pier, drifting towards the cubes.
  Node* win = scene.CreateRoot("WinCamera");
  win->SetLocalPosition(def.winAt);
  win->SetLocalEulerAngles(def.winEuler);
  auto* winVcam = win->AddComponent<engine::rig::VirtualCamera>();
  winVcam->m_Priority = def.winIdlePriority;
  winVcam->m_Lens.FieldOfView = def.winFov;
  win->AddComponent<morvik::essential::VirtualCameraCompatibility>();  // wider on tall phones
  auto* animator = win->AddComponent<engine::rig::CameraAnimator>();
  engine::rig::CameraAnimationState working;
  working.name = game::WinCamera::cStateName;
  working.relative = true;
  working.livePriority = def.winLivePriority;
  const float s = static_cast<float>(bendSide);
  // Looking a little up at first, so the last, highest toss stays in the picture.
  working.keys = {{0, def.winStartAt, def.winStartEuler},
                  {game::WinCamera::cDuration, {def.winEndAt.x * s, def.winEndAt.y, def.winEndAt.z},
                   {def.winEndEuler.x, def.winEndEuler.y * s, def.winEndEuler.z}}};
  animator->m_States.push_back(working);
  win->AddComponent<game::WinCamera>()->Animator = animator;

  // The output camera comes last: when it is created the virtual cameras it shows exist, so it
  // starts on the live view.
  Node* output = scene.CreateRoot("MainCamera");
  output->SetTag("MainCamera");
  output->SetLocalPosition(def.playAt);
  auto* camera = output->AddComponent<engine::Camera>();
  camera->fieldOfView = def.fov;
  camera->farClipPlane = def.farClip;
  camera->backgroundColor = Color(def.background);
  auto* brain = output->AddComponent<engine::rig::CameraBrain>();
  brain->m_DefaultBlend.m_Time = def.blendTime;
  // Prizes, rackets and cubes between the camera and the ball fade quickly enough that the ball
  // never hides behind one, and come back once passed.
  auto* clear = output->AddComponent<morvik::kit::ClearSightBehaviour>();
  clear->LayerMask = engine::LayerMask::GetMask({kPrizeLayer, kCubeLayer, kSightObstacleLayer});
  clear->FadeOutSpeed = def.clearFadeOutSpeed;
  clear->FadeInSpeed = def.clearFadeInSpeed;
  clear->TargetTransparency = def.clearTransparency;
}
}  // namespace

void AddCubeLabel(Node& labelParent, float z, int fontSize, game::MultipleCube& cube, game::MultipleCubeModel& model,
                  game::MultipleCubes& row) {
  Node* label = labelParent.CreateChild("Label");
  label->SetLocalPosition({0, 0, z});
  auto* text = label->AddComponent<engine::Text>();
  text->fontSize = fontSize;
  text->facing = engine::Text::Facing::Node;  // printed on the face the camera sees
  cube.MultipleCubeModel = &model;
  cube.MultipleText = text;
  row.AllMultipleCubes.emplace_back(&cube);
}

void LinearFog(const FogDef& fog) { LinearFog(Color(fog.color), fog.start, fog.end, Color(fog.ambient)); }

void LinearFog(engine::Color color, float start, float end, engine::Color ambient) {
  auto& rs = engine::RenderSettings::Current();
  rs.fog = true;
  rs.fogMode = engine::FogMode::Linear;
  rs.fogColor = color;
  rs.fogStartDistance = start;
  rs.fogEndDistance = end;
  // Linear fog scaled by density / reference, so fading the density clears it.
  constexpr float kFullDensity = 0.01f;  // any positive value: linear fog reads only the ratio
  rs.fogDensity = kFullDensity;
  rs.fogDensityReference = kFullDensity;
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

void BuildRallyLevelScene(engine::Scene& scene) { BuildRallyLevelScene(scene, RallyLevelDef{}); }

void BuildRallyLevelScene(engine::Scene& scene, const RallyLevelDef& def) {
  const int level = CurrentLevel();
  const float length = def.course.length > 0 ? def.course.length : CourseLength(level);
  const int bendSide = level % 2 == 0 ? 1 : -1;
  const int bendType = static_cast<int>(engine::BendType::Runner);
  auto palette = Palette::Make(bendType);
  const Palette& p = *palette;
  LinearFog(def.light.fog);

  EnsureLevelSingletons(scene);

  Node* levelRoot = scene.CreateRoot("Level");
  Node* bendNode = levelRoot->CreateChild("WorldBend");
  auto* controller = bendNode->AddComponent<engine::BendController>();
  controller->bendType = bendType;
  controller->verticalSize = def.bend.verticalSize;
  controller->verticalOffset = def.bend.verticalOffset;
  controller->horizontalSize = def.bend.horizontalSize * static_cast<float>(bendSide);
  controller->horizontalOffset = def.bend.horizontalOffset;
  bendNode->AddComponent<game::WorldBendManager>()->BendController = controller;
  auto* bendMaterials = bendNode->AddComponent<game::WorldBendMaterialManager>();

  Node* sun = scene.CreateRoot("DirectionalLight");
  sun->SetLocalEulerAngles(def.light.sunEuler);
  sun->AddComponent<engine::Light>();

  Node* frame = scene.CreateRoot("RelativeMotion");
  frame->AddComponent<game::RelativeMotion>();

  Node* courseNode = frame->CreateChild("Course");
  auto* curve = courseNode->AddComponent<engine::Curve>();
  BuildCourseCurve(*curve, length, level, def.course.straightFor);
  auto* course = courseNode->AddComponent<engine::CurveMath>();

  BuildCameras(scene, bendSide, *course, def.cameras);

  BuildRoad(*frame, *courseNode, p);
  BuildScenery(*frame->CreateChild("Scenery"), *course, p, *bendMaterials, def.scenery, def.pier.ahead);

  Node* racketsNode = frame->CreateChild("Rackets");
  auto* tap = racketsNode->AddComponent<morvik::essential::TapBehaviour>();
  auto* rackets = racketsNode->AddComponent<game::Rackets>();
  rackets->CurveMath = course;
  rackets->TapBehaviour = tap;

  frame->CreateChild("PrizeTrajectorys")->AddComponent<game::PrizeTrajectorys>();

  Node* ball = BuildBall(*frame, p, def.ball);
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
  Node* marker = AddShape(*turnout, "Marker", p.unitSphere, p.turnoutMat, {0, 0, 0}, def.turnout.markerSize);
  marker->SetLayer(Layer(kSightObstacleLayer));
  marker->AddComponent<engine::SphereCollider>()->SetTrigger(true);

  BuildPier(*frame, course->CalcPositionByDistance(course->TotalLength()), p, def.pier);

  // The level's number beside the road's start, rising on its post.
  Node* sign = frame->CreateChild("LevelSign");
  sign->SetLocalPosition({-3.9f, 0, 10});
  templates::LevelSign(palette, level).build(*sign);
}

}  // namespace content
