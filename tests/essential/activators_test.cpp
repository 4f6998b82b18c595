// State-driven activation of nodes and components.
#include "essential/activators.h"
#include "spine_fixture.h"

using namespace morvik::essential;
using spine_test::SpineFixture;

namespace {
// An empty component. Its enabled flag is all the tests read, which makes it a plain target for
// BehaviourActivator to switch.
struct Flag : engine::Component {};
}

TEST_F(SpineFixture, NodeActivatorShowsShortlyAfterListedStateAndHidesAtOnce) {
  engine::Node* panel = nullptr;
  Boot([&](engine::Scene& s) {
    panel = s.CreateRoot("panel");
    panel->AddComponent<NodeActivator>()->GameStates = {GameState::Over, GameState::Accomplished};
  });
  Frames(1);
  EXPECT_FALSE(panel->activeSelf()) << "hidden on its first frame when the state is not listed";
  auto& info = GameStateInfo::Singleton();
  info.Update(GameState::Over);
  // The update alone does not show the node. The show waits 0.01 s, so it takes the next frame.
  EXPECT_FALSE(panel->activeSelf());
  Frames(1);  // 1/60 s > 0.01 s
  EXPECT_TRUE(panel->activeSelf());
  // Restore is not listed, and hiding has no delay: no frame runs between this call and the check.
  info.Update(GameState::Restore);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(SpineFixture, BehaviourActivatorSwitchesComponentsInTheSameAnnouncementAndSkipsEmptyEntries) {
  Flag* flag = nullptr;
  Boot([&](engine::Scene& s) {
    auto* n = s.CreateRoot("n");
    flag = n->AddComponent<Flag>();
    auto* act = n->AddComponent<BehaviourActivator>();
    act->GameStates = {GameState::Playing};
    // The empty reference comes first, so the activator has to step over it to reach the flag.
    act->Behaviours = {engine::Ref<engine::Component>{}, flag};
  });
  Frames(1);
  EXPECT_FALSE(flag->enabled());
  GameStateInfo::Singleton().Update(GameState::Playing);
  EXPECT_TRUE(flag->enabled());
  GameStateInfo::Singleton().Update(GameState::Win);
  EXPECT_FALSE(flag->enabled());
}

TEST_F(SpineFixture, ActivatorCreatedInAListedStateShowsAfterItsFirstFrame) {
  Boot();
  // The state is set before the activator exists, so it must read the current state instead of
  // waiting for an announcement.
  GameStateInfo::Singleton().Update(GameState::Accomplished);
  auto* panel = world.CreateNode("late");
  panel->AddComponent<NodeActivator>()->GameStates = {GameState::Accomplished};
  Frames(1);  // first frame: schedules the show
  Frames(1);
  EXPECT_TRUE(panel->activeSelf());
}
