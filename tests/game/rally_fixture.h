// The real level for the rally tests: a start scene with a procedural level manager, and content's
// own level scene (the shared state, the registry of templates, the ball, its flight, the racket
// line, prize arcs, the pier with nine cubes and the launcher, the turnout, the cameras, the tap
// guide spheres) on a straight course along +z, plus the tap guide panel the start scene would
// bring. Frames of 1/60 s, the trace kept in memory, presses fed through the input queue like the
// players feed them.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "content/layers.h"
#include "content/level_tuning.h"
#include "content/palette.h"
#include "content/templates/templates.h"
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
#include "kit/motion/trajectory_behaviour.h"

namespace rally_test {

using namespace morvik::game;
using morvik::essential::GameState;
using morvik::essential::GameStateInfo;
using engine::Vector3;

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr float kRacketBend = ::content::templates::kRacketAuthoredBend;  // degrees

// How the level scene differs from the game's: the course's length, and whether the tap guide
// panel is there.
struct LevelParts {
  float courseLength = 60;  // world units: 5 rackets
  float ballHeight = 5;     // where the ball waits
  bool guidePanel = true;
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
    ::content::RegisterLayers();
    morvik::essential::GameStateObservable::Singleton().GameStateUpdated.Subscribe(engine::BindFn<GameState>(this, "record", [this](GameState s) { states.push_back(ToString(s)); }));
  }
  void TearDown() override { engine::Trace::CaptureInMemory(false); }

  static int Layer(const char* name) { return engine::Layers::NameToLayer(name); }
  static engine::Template RacketTemplate() { return ::content::templates::Racket(::content::Palette::Make(0)); }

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
    // Time advances only here and in the other helpers that call Step, always by the same amount,
    // so runs repeat exactly and durations can be worked out in frames.
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  // Rounds to the nearest frame: 0.85 s is 51 frames. Without the 0.5, a product that comes out
  // just under a whole number would lose a frame.
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  // Steps until `done` holds or `limit` seconds have passed; true when it held.
  bool RunUntil(const std::function<bool()>& done, double limit) {
    // The condition is tested before each step, so one that already holds costs no time. A limit
    // of 2 allows 120 steps, and the last of them is checked by the return below.
    for (int i = 0; i < static_cast<int>(limit * 60.0); ++i) {
      if (done()) return true;
      world.Step(kFrame);
    }
    return done();
  }
  // One press and release of the primary pointer (two frames).
  void Tap() {
    // The middle of the 1080 by 1920 screen set in SetUp. Press and release go into separate
    // frames, so the press is seen as held for one whole step.
    engine::input::InputSystem::QueuePointer({engine::input::PointerEvent::Down, {540, 960}});
    world.Step(kFrame);
    engine::input::InputSystem::QueuePointer({engine::input::PointerEvent::Up, {540, 960}});
    world.Step(kFrame);
  }
  GameState State() const { return GameStateInfo::Singleton().State(); }
  // An index past the end of the racket line throws instead of reading stray memory.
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
  // Explosions made from the asset registry's template (they are scene roots while they last).
  int Explosions() const {
    const std::string name = AssetTree::Singleton()->SurfaceExplosionGrassTemplate.name;
    int n = 0;
    for (auto* scene : world.loadedScenes())
      for (auto& root : scene->roots()) n += root->name() == name;
    return n;
  }

  // ---- the level scene ----

  // Content's own level scene on a straight course of `parts.courseLength` (so that positions read
  // along z), with the level's tap guide panel that the start scene would otherwise bring.
  void BuildLevel(engine::Scene& s) {
    ::content::RallyLevelDef def;
    def.course.length = parts.courseLength;
    def.course.straightFor = parts.courseLength;
    def.ball.height = parts.ballHeight;
    ::content::BuildRallyLevelScene(s, def);

    shared = world.FindObjectOfType<Shared>(true);
    content = s.FindRoot("RelativeMotion");
    tennis = world.FindObjectOfType<Tennis>(true);
    ball = &tennis->node();
    flight = world.FindObjectOfType<TennisTrajectory>(true);
    rackets = world.FindObjectOfType<Rackets>(true);
    pier = &world.FindObjectOfType<RoadPier>(true)->node();

    if (parts.guidePanel) {
      engine::Node* panel = s.CreateRoot("TapGuidePanel");
      overlay = panel->CreateChild("Overlay");
      overlay->SetActive(false);
      panel->AddComponent<morvik::essential::TapOperationGuidePanelBehaviour>()->ReadyCanvasTrans = overlay;
    }
  }
};

}  // namespace rally_test
