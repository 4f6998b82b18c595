// The game-state machine: guards of immediate and delayed transitions, announcement order,
// the start-up sequence and the restart control.
#include "essential/entry_game_state_flow.h"
#include "essential/game_state.h"
#include "essential/system_utility.h"
#include "essential/view.h"
#include "spine_fixture.h"

using namespace morvik::essential;
using spine_test::SpineFixture;

namespace {
// Drives the GameStateInfo singleton through immediate and delayed transitions and checks which
// states are announced, and in what order. Update acts at once, while LazyUpdate with a positive
// delay holds one pending state until enough game time has been stepped. The announcements
// gathered in states show what was raised, and State() shows where the machine stands; the two can
// differ while announcements are nested. The start-up test uses the base fixture directly, since
// it boots a scene of its own.
struct GameStateTest : SpineFixture {
  GameStateInfo& info = GameStateInfo::Singleton();
  void SetUp() override {
    SpineFixture::SetUp();
    Boot();
  }
};
}  // namespace

TEST_F(GameStateTest, ImmediateUpdateGuards) {
  info.Update(GameState::None);
  info.Update(GameState::Ready);
  info.Update(GameState::Ready);  // same state: nothing
  EXPECT_EQ(states, (std::vector<std::string>{"Ready"}));
  EXPECT_EQ(info.State(), GameState::Ready);
}

TEST_F(GameStateTest, PendingDelayedTransitionRefusesOthersButAcceptsItself) {
  info.Update(GameState::Win);
  info.LazyUpdate(GameState::Won, 0.5f);
  // Refused because Won is pending, so the state stays at Win.
  info.Update(GameState::Lose);
  EXPECT_EQ(info.State(), GameState::Win);
  info.Update(GameState::Won);  // the pending state itself is accepted at once
  EXPECT_EQ(info.State(), GameState::Won);
  // Runs past the 0.5 s delay: accepting Won early also used up the pending request, so it is not
  // announced twice.
  Seconds(1);
  EXPECT_EQ(states, (std::vector<std::string>{"Win", "Won"}));
}

TEST_F(GameStateTest, FirstDelayedRequestWinsAndRefusedRequestsLeaveNothingPending) {
  info.LazyUpdate(GameState::Ready, -1);
  info.LazyUpdate(GameState::None, 0.1f);
  info.LazyUpdate(GameState::None, std::nanf(""));
  // A negative delay, a None target and a NaN delay are all turned away without taking the pending
  // slot, so the next request can have it.
  EXPECT_EQ(info.LazyState(), GameState::None);
  info.LazyUpdate(GameState::Ready, 1);
  // With nothing pending a zero delay would announce Playing immediately, so the empty list below
  // also proves this refusal.
  info.LazyUpdate(GameState::Playing, 0);  // ignored: one is pending
  Seconds(0.9);
  EXPECT_TRUE(states.empty());
  Seconds(0.2);
  EXPECT_EQ(states, (std::vector<std::string>{"Ready"}));
}

TEST_F(GameStateTest, ZeroDelayAnnouncesBeforeReturning) {
  info.LazyUpdate(GameState::Playing, 0);
  EXPECT_EQ(states, (std::vector<std::string>{"Playing"}));
}

TEST_F(GameStateTest, DelaysCountGameTimeAndWaitWhilePaused) {
  info.LazyUpdate(GameState::Lost, 0.02f);
  SystemUtility::PauseGame(true);
  // A hundred times the delay passes while paused; if it counted, Lost would be announced here.
  Seconds(2);
  EXPECT_TRUE(states.empty());
  SystemUtility::ResumeGame();
  Frames(2);
  EXPECT_EQ(states, (std::vector<std::string>{"Lost"}));
}

TEST_F(GameStateTest, StateEventBeforeGeneralEventAndNestedAnnouncements) {
  std::vector<std::string> order;
  auto& obs = GameStateObservable::Singleton();
  obs.Ready.Subscribe(engine::BindFn<>(this, "ready", [&] {
    order.push_back("Ready");
    info.Update(GameState::Playing);  // nested: Playing is announced first
  }));
  obs.GameStateUpdated.Subscribe(engine::BindFn<GameState>(this, "general", [&](GameState s) {
    order.push_back("Updated(" + ToString(s) + ")");
  }));
  info.Update(GameState::Ready);
  // Update(Playing) runs to its end inside the Ready handler, before the outer call raises its own
  // general event. That late event still carries Ready although the state is already Playing, so a
  // subscriber that needs the newest state has to ask for it.
  EXPECT_EQ(order, (std::vector<std::string>{"Ready", "Updated(Playing)", "Updated(Ready)"}));
  EXPECT_EQ(info.State(), GameState::Playing);
}

TEST_F(GameStateTest, RestartControlOnlyActsAtTheEndOfALevel) {
  View view_host;  // not attached: BtnRestart_Click reads the state only
  // None of these three states ends a level, so the click must leave each one unchanged.
  for (auto s : {GameState::Playing, GameState::Ready, GameState::Win}) {
    info.Update(s);
    view_host.BtnRestart_Click();
    EXPECT_EQ(info.State(), s);
  }
  info.Update(GameState::Accomplished);
  view_host.BtnRestart_Click();
  // The two end states lead to different places: Accomplished to Restart, Over to Restore.
  EXPECT_EQ(info.State(), GameState::Restart);
  info.Update(GameState::Over);
  view_host.BtnRestart_Click();
  EXPECT_EQ(info.State(), GameState::Restore);
}

TEST_F(SpineFixture, StartupSequenceAnnouncesRestartAtLeastTwoHundredthsAfterInitialized) {
  std::vector<double> at;
  // Subscribed before Boot because Startup is announced during it; that keeps the times in step
  // with the entries of states.
  GameStateObservable::Singleton().GameStateUpdated.Subscribe(engine::BindFn<GameState>(this, "time", [&](GameState) { at.push_back(engine::Time::time()); }));
  Boot([](engine::Scene& s) { s.CreateRoot("flow")->AddComponent<EntryGameStateFlow>(); });
  EXPECT_EQ(states, (std::vector<std::string>{"Startup"}));
  Frames(1);
  EXPECT_EQ(states, (std::vector<std::string>{"Startup", "Initialized"}));
  Frames(3);
  // Has to stop the test on a mismatch, since at[2] exists only after a third announcement.
  ASSERT_EQ(states, (std::vector<std::string>{"Startup", "Initialized", "Restart"}));
  EXPECT_GE(at[2] - at[1], 0.02 - 1e-9);
}
