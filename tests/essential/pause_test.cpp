// The player's pause, in a small world: the pause key toggles it, losing the focus pauses and
// coming back does not resume (a press does), taps are held back meanwhile, and it only applies
// while a level is ready or playing.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "essential/input/tap_behaviour.h"
#include "essential/pause_behaviour.h"
#include "tests/essential/spine_fixture.h"

using morvik::essential::GameState;
using morvik::essential::GameStateInfo;
using morvik::essential::PauseBehaviour;
using morvik::essential::TapBehaviour;

namespace {
struct PauseTest : spine_test::SpineFixture {
  PauseBehaviour* pause = nullptr;
  engine::Node* panel = nullptr;
  TapBehaviour* tap = nullptr;

  void SetUp() override {
    SpineFixture::SetUp();
    Boot([this](engine::Scene& s) {
      engine::Node* ui = s.CreateRoot("Canvas");
      panel = ui->CreateChild("PausedPanel");
      pause = ui->AddComponent<PauseBehaviour>();
      pause->PausedPanel = panel;
      tap = s.CreateRoot("Rackets")->AddComponent<TapBehaviour>();
    });
    Frames(1);
  }
  void PressPauseKey() {
    engine::input::InputSystem::QueueKey(engine::input::Key::Pause, true);
    engine::input::InputSystem::QueueKey(engine::input::Key::Pause, false);
    Frames(1);
  }
};
}  // namespace

TEST_F(PauseTest, TheKeyTogglesAndHoldsTheGameAndItsTaps) {
  EXPECT_FALSE(panel->activeSelf());
  PressPauseKey();  // no level yet: nothing to pause
  EXPECT_FALSE(pause->IsPaused());

  GameStateInfo::Singleton().Update(GameState::Playing);
  PressPauseKey();
  EXPECT_TRUE(pause->IsPaused());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(tap->enabled()) << "a press on the pause screen is no tap of the game";
  const double held = engine::Time::time();
  Frames(30);
  EXPECT_EQ(engine::Time::time(), held);

  PressPauseKey();
  EXPECT_FALSE(pause->IsPaused());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(tap->enabled());
}

TEST_F(PauseTest, LosingTheFocusPausesAndOnlyAPressResumes) {
  GameStateInfo::Singleton().Update(GameState::Ready);
  world.NotifyApplicationFocus(false);
  EXPECT_TRUE(pause->IsPaused());
  world.NotifyApplicationFocus(true);
  Frames(10);
  EXPECT_TRUE(pause->IsPaused()) << "the game waits for the player";
  EXPECT_TRUE(panel->activeSelf());
  pause->Resume();  // what the pause screen's press does
  EXPECT_FALSE(pause->IsPaused());
  EXPECT_EQ(engine::Time::timeScale(), 1);

  // Out of play (an end screen) a focus loss does not show the pause screen.
  GameStateInfo::Singleton().Update(GameState::Over);
  world.NotifyApplicationFocus(false);
  EXPECT_FALSE(pause->IsPaused());
}
