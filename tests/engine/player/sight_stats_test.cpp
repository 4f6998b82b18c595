// What --stats measures, on a small scene whose answers are known: a camera looking along +z at a
// tagged ball, a box that stands in the way and then becomes see-through, two popups that meet
// and part, and camera moves with and without a cut.
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/player/sight_stats.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/sight_line.h"
#include "engine/render/text.h"

using namespace engine;

namespace {
struct StatsScene : ::testing::Test {
  World world;
  Camera* camera = nullptr;
  Node* ball = nullptr;
  Node* wall = nullptr;
  Text* popups[2] = {nullptr, nullptr};
  bool playing = true;

  void SetUp() override {
    Screen::SetSize(540, 960);
    world.SetSceneList({{"Level", [this](Scene& s) {
                           Node* c = s.CreateRoot("MainCamera");
                           c->SetTag("MainCamera");
                           camera = c->AddComponent<Camera>();
                           ball = s.CreateRoot("Ball");
                           ball->SetTag("ClearSightTarget");
                           ball->SetLocalPosition({0, 0, 10});
                           // The ball's own mesh never hides it.
                           auto* model = ball->CreateChild("Model")->AddComponent<MeshRenderer>();
                           model->mesh = shapes::Box({0.5f, 0.5f, 0.5f});
                           model->SetSharedMaterial(std::make_shared<Material>("Lit"));
                           wall = s.CreateRoot("Wall");
                           wall->SetLocalPosition({0, 0, 5});
                           auto* r = wall->AddComponent<MeshRenderer>();
                           r->mesh = shapes::Box({2, 2, 0.2f});
                           r->SetSharedMaterial(std::make_shared<Material>("Lit"));
                           for (int i = 0; i < 2; ++i) {
                             Node* p = s.CreateRoot("Popup" + std::to_string(i));
                             p->SetTag("ScorePopup");
                             p->SetLocalPosition({-3, 2, 10});
                             popups[i] = p->AddComponent<Text>();
                             popups[i]->SetText("+7");
                           }
                         }}});
    world.Boot(0);
  }
};
}  // namespace

TEST_F(StatsScene, CountsHiddenBallOverlapsAndJumpsAsThePlayerWouldSeeThem) {
  player::SightStats stats(player::SightStatsConfig{[this] { return playing; }});
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      world.Step(1 / 60.f);
      stats.Sample();
    }
  };
  frames(4);  // the wall hides the ball; the two popups lie on each other
  EXPECT_EQ(stats.playing_frames, 4);
  EXPECT_EQ(stats.ball_hidden_frames, 4);
  EXPECT_EQ(stats.popup_overlap_frames, 4);

  // A see-through wall (drawn blended at opacity 0.3) hides nothing; popups side by side are apart.
  auto mat = wall->GetComponent<MeshRenderer>()->material();
  mat->SetRenderQueue(3000);
  mat->SetColor({1, 1, 1, 0.3f});
  popups[1]->node().SetPosition({3, 2, 10});
  frames(3);
  EXPECT_EQ(stats.ball_hidden_frames, 4);
  EXPECT_EQ(stats.popup_overlap_frames, 4);

  // Off screen counts as hidden; frames that are not play count for nothing.
  ball->SetPosition({40, 0, 10});
  frames(2);
  EXPECT_EQ(stats.ball_hidden_frames, 6);
  playing = false;
  frames(2);
  EXPECT_EQ(stats.playing_frames, 9);
  EXPECT_EQ(stats.ball_hidden_frames, 6);

  // Camera: 3 units in a frame is a jump, unless the scene marked a cut; so is a 10 degree zoom.
  EXPECT_EQ(stats.camera_jumps, 0);
  camera->node().SetPosition({0, 0, -3});
  frames(1);
  EXPECT_EQ(stats.camera_jumps, 1);
  camera->node().SetPosition({0, 0, 0});
  camera->MarkCut();
  frames(1);
  EXPECT_EQ(stats.camera_jumps, 1);
  camera->node().SetPosition({0, 0, 1.5f});
  camera->fieldOfView = 50;
  frames(1);
  EXPECT_EQ(stats.camera_jumps, 2);
  EXPECT_EQ(stats.Json(),
            "{\"frames\": 14, \"playing_frames\": 9, \"ball_hidden_frames\": 6, \"popup_overlap_frames\": 4, "
            "\"camera_jumps\": 2}");
}

TEST_F(StatsScene, TheSightLineFindsTheNearestDrawnBlockerAndSkipsTheTarget) {
  world.Step(1 / 60.f);
  auto hit = sight::FirstBlocker({0, 0, 0}, {0, 0, 10}, ball);
  ASSERT_NE(hit.renderer, nullptr);
  EXPECT_EQ(&hit.renderer->node(), wall);
  EXPECT_NEAR(hit.distance, 4.9f, 1e-4f);
  // Beside the wall, and with the wall's layer not drawn by the camera, nothing is in the way.
  EXPECT_EQ(sight::FirstBlocker({3, 0, 0}, {3, 0, 10}, ball).renderer, nullptr);
  wall->SetLayer(5);
  EXPECT_EQ(sight::FirstBlocker({0, 0, 0}, {0, 0, 10}, ball, 0.5f, ~(1u << 5)).renderer, nullptr);
}
