// A small real level for the rally tests: a start scene with a procedural level manager, and a
// level scene with a straight course along +z, the shared state, the registry of templates, the
// ball, its flight, the racket line, prize arcs, the pier with nine cubes, the turnout, the
// cameras, the tap guide panel and its spheres. Frames of 1/60 s, the trace kept in memory,
// presses fed through the input queue like the players feed them.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/camera_rig/camera_animator.h"
#include "engine/camera_rig/stages.h"
#include "engine/camera_rig/target_group.h"
#include "engine/camera_rig/virtual_camera.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/curve/curve.h"
#include "engine/curve/curve_math.h"
#include "engine/input/input_system.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/material.h"
#include "engine/render/text.h"
#include "engine/sdk/analytics_sdk.h"
#include "essential/game_state.h"
#include "essential/input/tap_behaviour.h"
#include "essential/level_index.h"
#include "essential/level_manager.h"
#include "essential/panels/tap_operation_guide_panel_behaviour.h"
#include "essential/score.h"
#include "game/cameras/group_framing_compatibility.h"
#include "game/cameras/main_camera.h"
#include "game/cameras/win_camera.h"
#include "game/course/jump_platforms.h"
#include "game/course/multiple_cubes.h"
#include "game/course/relative_motion.h"
#include "game/course/road.h"
#include "game/course/turnout.h"
#include "game/prizes/prize_items.h"
#include "game/prizes/prize_trajectory.h"
#include "game/prizes/score_reward.h"
#include "game/hero/hero.h"
#include "game/rally/bend_modifier.h"
#include "game/rally/racket.h"
#include "game/rally/racket_model.h"
#include "game/rally/rackets.h"
#include "game/rally/shared.h"
#include "game/rally/sight.h"
#include "game/rally/tap_guide_sphere.h"
#include "game/rally/tap_guide_spheres.h"
#include "game/rally/tennis.h"
#include "game/rally/tennis_trajectory.h"
#include "game/course/asset_tree.h"
#include "cube_column.h"
#include "kit/motion/trajectory_behaviour.h"

namespace rally_test {

using namespace morvik::game;
using morvik::essential::GameState;
using morvik::essential::GameStateInfo;
using engine::Vector3;

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr float kRacketBend = -30.0f;  // degrees the racket model is authored bent

// Which parts the level scene has (everything by default).
struct LevelParts {
  float courseLength = 60;  // world units: 5 rackets
  float ballHeight = 5;     // where the ball waits
  bool cameras = true;
  bool cubes = true;
  bool guidePanel = true;
  bool guideSpheres = true;
  bool prizeArcs = true;
};

struct RallyFixture : ::testing::Test {
  engine::World world;
  LevelParts parts;
  std::vector<std::string> states;  // every announced state, in order

  // The level scene's parts, valid once the level has loaded.
  engine::Node* content = nullptr;
  engine::Node* ball = nullptr;
  engine::Node* pier = nullptr;
  Tennis* tennis = nullptr;
  TennisTrajectory* flight = nullptr;
  Rackets* rackets = nullptr;
  Shared* shared = nullptr;
  engine::Node* overlay = nullptr;

  void SetUp() override {
    engine::Log::Clear();
    engine::Prefs::Open("");
    engine::Random::Seed(7);
    engine::Screen::SetSize(1080, 1920);
    engine::Trace::CaptureInMemory(true);
    const char* names[] = {"Tennis", "TennisCenter", "Road",     "InvisibleRoad", "TapGuideSphere",
                           "TennisBullet", "SightTarget", "BowlingPin", "Obstacle",  "Hero"};
    int layer = 8;
    for (const char* n : names) engine::Layers::SetName(layer++, n);
    morvik::essential::GameStateObservable::Singleton().GameStateUpdated.Subscribe(engine::BindFn<GameState>(this, "record", [this](GameState s) { states.push_back(ToString(s)); }));
  }
  void TearDown() override { engine::Trace::CaptureInMemory(false); }

  static int Layer(const char* name) { return engine::Layers::NameToLayer(name); }

  // Boots the start scene, then announces Restart so that the level manager loads level `level`.
  void StartLevel(int level) {
    engine::Prefs::SetInt(morvik::essential::LevelIndex::c_SucceedLevelIndexKey, level - 1);
    world.SetSceneList({{"Main",
                         [](engine::Scene& s) {
                           auto* manager = s.CreateRoot("LevelManager")->AddComponent<morvik::essential::LevelManager>();
                           manager->_LevelMode = morvik::essential::LevelMode::Procedural;
                         }},
                        {"Level", [this](engine::Scene& s) { BuildLevel(s); }}});
    world.Boot(0);
    Frames(1);
    GameStateInfo::Singleton().Update(GameState::Restart);
    Frames(1);  // the level scene loads at the end of this frame
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  // Steps until `done` holds or `limit` seconds have passed; true when it held.
  bool RunUntil(const std::function<bool()>& done, double limit) {
    for (int i = 0; i < static_cast<int>(limit * 60.0); ++i) {
      if (done()) return true;
      world.Step(kFrame);
    }
    return done();
  }
  // One press and release of the primary pointer (two frames).
  void Tap() {
    engine::input::InputSystem::QueuePointer({engine::input::PointerEvent::Down, {540, 960}});
    world.Step(kFrame);
    engine::input::InputSystem::QueuePointer({engine::input::PointerEvent::Up, {540, 960}});
    world.Step(kFrame);
  }
  GameState State() const { return GameStateInfo::Singleton().State(); }
  Racket& RacketAt(std::size_t listIndex) const { return *rackets->RacketList().at(listIndex); }

  static int Reports() {
    int n = 0;
    for (auto& c : engine::sdk::AnalyticsSdk::Calls())
      if (c.call == "error") ++n;
    return n;
  }
  static std::vector<nlohmann::json> TraceOf(const std::string& ev) {
    std::vector<nlohmann::json> out;
    for (auto& line : engine::Trace::Captured()) {
      auto j = nlohmann::json::parse(line);
      if (j["ev"] == ev) out.push_back(j);
    }
    return out;
  }
  int Explosions() const {
    int n = 0;
    for (auto* scene : world.loadedScenes())
      for (auto& root : scene->roots()) n += root->name() == "Explosion";
    return n;
  }

  // ---- the level scene ----

  static engine::Template RacketTemplate() {
    return {"Racket", [](engine::Node& n) {
              auto* racket = n.AddComponent<Racket>();
              auto* model = n.CreateChild("Model");
              model->AddComponent<RacketModel>();
              auto* bend = model->AddComponent<BendModifier>();
              bend->SetAngle(kRacketBend);
              racket->BendModifier = bend;
              auto* sightNode = n.CreateChild("Sight");
              sightNode->SetLocalPosition({0, Sight::cCenterHeight, 0});
              racket->sight = sightNode->AddComponent<Sight>();
              racket->SightSphereTrans = sightNode->CreateChild("SightSphere");
            }};
  }
  static engine::Template TriggerPrize(const char* name, std::function<void(engine::Node&)> add, float radius) {
    return {name, [add, radius](engine::Node& n) {
              auto* c = n.AddComponent<engine::SphereCollider>();
              c->SetRadius(radius);
              c->SetTrigger(true);
              add(n);
            }};
  }

  void BuildLevel(engine::Scene& s) {
    engine::Node* level = s.CreateRoot("Level");  // scene singletons live below a root
    shared = level->CreateChild("Shared")->AddComponent<Shared>();

    auto* tree = level->CreateChild("AssetTree")->AddComponent<AssetTree>();
    tree->RacketTemplate = RacketTemplate();
    tree->SurfaceExplosionGrassTemplate = {"Explosion", [](engine::Node&) {}};
    tree->RoadPierModelTemplate = {"PierModel", [](engine::Node& n) { n.AddComponent<RoadPierModel>(); }};
    tree->PowerboxSpeedTemplate = {"Arrow", [](engine::Node& n) {
                                     auto* p = n.AddComponent<PowerboxSpeed>();
                                     p->Trans = n.CreateChild("Visual");
                                   }};
    tree->JumpSphereTemplate = {"JumpSphere", [](engine::Node& n) { n.AddComponent<JumpSphere>(); }};
    tree->FlareTemplate = {"Flare", [](engine::Node& n) { n.AddComponent<Flare>(); }};
    tree->FireworksTemplate = {"Fireworks", [](engine::Node& n) { n.AddComponent<Fireworks>(); }};
    tree->ScoreRewardTemplate = {"ScoreReward", [](engine::Node& n) {
                                   auto* popup = n.AddComponent<morvik::game::ScoreRewardBehaviour>();
                                   popup->ScoreText = n.CreateChild("Label")->AddComponent<engine::Text>();
                                 }};
    tree->TapGuideSphereTemplate = {"TapGuideSphere", [](engine::Node& n) {
                                      n.SetLayer(Layer("TapGuideSphere"));
                                      n.AddComponent<TapGuideSphere>();
                                      auto* c = n.AddComponent<engine::SphereCollider>();
                                      c->SetRadius(0.5f);
                                      c->SetTrigger(true);
                                    }};
    tree->PrizeTemplates = {
        TriggerPrize("Ring", [](engine::Node& n) {
          auto* ring = n.AddComponent<PrizeTorus>();
          ring->Collider = n.GetComponent<engine::Collider>();
        }, 0.58f),
        TriggerPrize("Diamond", [](engine::Node& n) { n.AddComponent<PrizeDiamond>(); }, 0.3f),
        TriggerPrize("Star", [](engine::Node& n) { n.AddComponent<PrizeMorningStar>(); }, 0.3f)};
    tree->PrizeTrajectoryTemplate = {"PrizeTrajectory", [](engine::Node& n) {
                                       n.AddComponent<engine::Curve>();
                                       n.AddComponent<engine::CurveMath>();
                                       auto* arc = n.AddComponent<morvik::kit::TrajectoryBehaviour>();
                                       n.AddComponent<PrizeTrajectory>()->TrajectoryBehaviour = arc;
                                     }};
    for (int m = 1; m <= 9; ++m) tree->MultipleCubeMaterilas.push_back(std::make_shared<engine::Material>("Lit"));

    // The course curve: a straight line from the origin along +z.
    engine::Node* course = level->CreateChild("Course");
    course->AddComponent<engine::Curve>()->SetPoints(
        {{{0, 0, 0}, engine::CurveControlType::BezierIndependent, {0, 0, 0}, {0, 0, 0}},
         {{0, 0, parts.courseLength}, engine::CurveControlType::BezierIndependent, {0, 0, 0}, {0, 0, 0}}});
    auto* courseMath = course->AddComponent<engine::CurveMath>();

    content = s.CreateRoot("Content");
    content->AddComponent<RelativeMotion>();

    ball = content->CreateChild("Tennis");
    ball->SetLayer(Layer("Tennis"));
    ball->SetLocalPosition({0, parts.ballHeight, 0});
    ball->AddComponent<engine::Body>()->SetKinematic(true);
    ball->AddComponent<engine::SphereCollider>()->SetRadius(Tennis::cRadius);
    tennis = ball->AddComponent<Tennis>();
    tennis->ModelTrans = ball->CreateChild("Model");
    auto* sound = ball->AddComponent<engine::AudioSource>();
    sound->clip = engine::AudioClip::Mono("flight", std::vector<float>(engine::kAudioRate, 0.1f));
    tennis->AudioSource = sound;
    auto* center = ball->CreateChild("Center");
    center->SetLayer(Layer("TennisCenter"));
    center->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);

    engine::Node* flightNode = level->CreateChild("TennisTrajectory");
    flightNode->AddComponent<engine::Curve>();
    flightNode->AddComponent<engine::CurveMath>();
    auto* arc = flightNode->AddComponent<morvik::kit::TrajectoryBehaviour>();
    flight = flightNode->AddComponent<TennisTrajectory>();
    flight->Tennis = ball;
    flight->TrajectoryBehaviour = arc;

    engine::Node* line = level->CreateChild("Rackets");
    auto* tap = line->AddComponent<morvik::essential::TapBehaviour>();
    rackets = line->AddComponent<Rackets>();
    rackets->CurveMath = courseMath;
    rackets->TapBehaviour = tap;

    if (parts.prizeArcs) level->CreateChild("PrizeTrajectorys")->AddComponent<PrizeTrajectorys>();
    level->CreateChild("Turnout")->AddComponent<Turnout>();

    pier = level->CreateChild("Pier");
    pier->AddComponent<RoadPier>();
    if (parts.cubes) BuildCubes(*pier);

    if (parts.cameras) {
      engine::Node* cam = level->CreateChild("PlayCamera");
      cam->AddComponent<engine::rig::VirtualCamera>();
      cam->AddComponent<engine::rig::GroupComposer>();
      auto* framing = cam->AddComponent<morvik::game::GroupFramingCompatibility>();
      framing->LeftMarginRatio = framing->RightMarginRatio = 0;
      auto* group = level->CreateChild("TargetGroup")->AddComponent<engine::rig::TargetGroup>();
      auto* main = cam->AddComponent<MainCamera>();
      main->VirtualCamera = cam->GetComponent<engine::rig::VirtualCamera>();
      main->TargetGroup = group;
      engine::Node* winNode = level->CreateChild("WinCamera");
      auto* animator = winNode->AddComponent<engine::rig::CameraAnimator>();
      animator->m_States.push_back({WinCamera::cStateName, {}, false, false, -1});
      winNode->AddComponent<WinCamera>()->Animator = animator;
    }

    if (parts.guidePanel) {
      engine::Node* panel = level->CreateChild("TapGuidePanel");
      overlay = panel->CreateChild("Overlay");
      overlay->SetActive(false);
      panel->AddComponent<morvik::essential::TapOperationGuidePanelBehaviour>()->ReadyCanvasTrans = overlay;
    }
    if (parts.guideSpheres) level->CreateChild("TapGuideSpheres")->AddComponent<TapGuideSpheres>();
  }

  static void BuildCubes(engine::Node& pierNode) { game_test::BuildCubeColumn(pierNode, 9); }
};

}  // namespace rally_test
