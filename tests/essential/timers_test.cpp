// Singletons, game-time timers and pause/resume.
#include "essential/framework.h"
#include "essential/system_utility.h"
#include "essential/timers.h"
#include "spine_fixture.h"

using namespace morvik::essential;
using spine_test::SpineFixture;

namespace {
// Checks delay and repeat timers, singleton behaviours and nested pauses by stepping a booted
// world. Owner is the usual callback target: it counts the calls and stores the game time of each,
// so a test can check both how often and when a timer fired. Probe counts in its place where the
// target must be a component that the world can destroy.
struct Owner {
  int calls = 0;
  std::vector<double> at;
  void Tick() {
    ++calls;
    at.push_back(engine::Time::time());
  }
};
struct TimersTest : SpineFixture {
  Owner owner;
  DelayTimer::Callback Tick() { return engine::Bind(&owner, &Owner::Tick); }
  void SetUp() override {
    SpineFixture::SetUp();
    Boot();
  }
};
struct Solo : SingletonBehaviour<Solo> {};
struct Probe : engine::Component {
  // The counter lives outside the component, so it can still be read once the node is gone.
  int* calls;
  explicit Probe(int* c) : calls(c) {}
  void Tick() { ++*calls; }
};
}  // namespace

TEST_F(TimersTest, ZeroIntervalCallsBackBeforeCreateReturnsAndLeavesNoTimer) {
  EXPECT_NE(DelayTimer::Create(0, Tick()), nullptr);
  EXPECT_EQ(owner.calls, 1);
  Frames(1);
  EXPECT_TRUE(BehaviourTimer::Singleton()->node().GetComponents<DelayTimer>().empty());
}

TEST_F(TimersTest, RefusedTimersScheduleNothing) {
  EXPECT_EQ(DelayTimer::Create(-0.1f, Tick()), nullptr);
  // NaN fails every ordered comparison, so a check for an interval below zero would let it
  // through; it needs its own case.
  EXPECT_EQ(DelayTimer::Create(std::nanf(""), Tick()), nullptr);
  EXPECT_EQ(DelayTimer::Create(1, DelayTimer::Callback{}), nullptr);
  Seconds(2);
  EXPECT_EQ(owner.calls, 0);
}

TEST_F(TimersTest, RepeatTimerTicksEveryIntervalUntilStopped) {
  RepeatTimer* t = RepeatTimer::Create(60, Tick());
  // 185 s takes in the ticks at 60, 120 and 180 s and ends well clear of the next one.
  Seconds(185);
  ASSERT_EQ(owner.calls, 3);
  EXPECT_NEAR(owner.at[0], 60, 1.0 / 60);
  EXPECT_NEAR(owner.at[2], 180, 1.0 / 60);
  t->Stop();
  Seconds(120);
  EXPECT_EQ(owner.calls, 3);
}

TEST_F(TimersTest, StoppedOrPausedTimersDoNotCallBack) {
  DelayTimer::Create(0.5f, Tick())->Stop();
  Seconds(1);
  EXPECT_EQ(owner.calls, 0);
  DelayTimer::Create(0.5f, Tick());
  SystemUtility::PauseGame(false);
  Seconds(2);
  EXPECT_EQ(owner.calls, 0);
  SystemUtility::ResumeGame();
  // The wait counts game time, so the 2 s stepped under the pause use up none of it.
  Seconds(0.6);
  EXPECT_EQ(owner.calls, 1);
}

TEST_F(TimersTest, TimerWhoseOwnerIsDestroyedDoesNotReachIt) {
  int calls = 0;
  auto* node = world.CreateNode("owner");
  auto* probe = node->AddComponent<Probe>(&calls);
  DelayTimer::Create(0.1f, engine::Bind(probe, &Probe::Tick));
  // The node goes before the 0.1 s are up, so the timer comes due with its target gone.
  world.Destroy(node);
  Seconds(1);
  EXPECT_EQ(calls, 0);
}

TEST_F(TimersTest, TimerHostIsCreatedOnceAndPersists) {
  auto* host = BehaviourTimer::Singleton();
  EXPECT_EQ(host->node().name(), "[BehaviourTimer]");
  EXPECT_TRUE(host->node().persistent());
  // Scene 1 is the Level scene from Boot.
  world.LoadScene(1);
  Frames(1);
  EXPECT_EQ(BehaviourTimer::Singleton(), host);
}

TEST_F(TimersTest, SecondSingletonIsRemovedAndDestroyedTypeWarnsButFindsNewer) {
  auto* first = world.CreateNode("a")->AddComponent<Solo>();
  auto* second = world.CreateNode("b")->AddComponent<Solo>();
  Frames(1);
  EXPECT_EQ(Solo::Singleton(), first);
  EXPECT_EQ(world.FindObjectsOfType<Solo>().size(), 1u);
  (void)second;
  world.Destroy(&first->node());
  Frames(1);
  auto* newer = world.CreateNode("c")->AddComponent<Solo>();
  // Clearing the log here means the warnings checked below come from the next lookup, which both
  // warns about the destroyed instance and returns the newer one.
  engine::Log::Clear();
  EXPECT_EQ(Solo::Singleton(), newer);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "[Singleton] Instance '"));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "Solo' already destroyed. Returning null."));
}

TEST_F(TimersTest, NestedPausesRestoreBothTimeScalesAfterTheLastResume) {
  // Scales other than 1 show that resuming brings back the earlier values and does not just reset
  // them.
  engine::Time::setTimeScale(0.5f);
  SystemUtility::SetTweenTimeScale(0.8f);
  SystemUtility::ResumeGame();  // without a pause: nothing
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);

  SystemUtility::PauseGame(true);   // the tap guide: engine only
  EXPECT_FLOAT_EQ(SystemUtility::TweenTimeScale(), 0.8f);
  SystemUtility::PauseGame(false);  // an ad on top: tweens too
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  EXPECT_FLOAT_EQ(SystemUtility::TweenTimeScale(), 0);
  // Two pauses are open, so this closes one and both scales wait for the second resume.
  SystemUtility::ResumeGame();
  EXPECT_TRUE(SystemUtility::IsPaused());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  SystemUtility::ResumeGame();
  EXPECT_FALSE(SystemUtility::IsPaused());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
  EXPECT_FLOAT_EQ(SystemUtility::TweenTimeScale(), 0.8f);
}

TEST_F(TimersTest, FrameworkNodeIsCreatedBracketedAndPersistent) {
  Framework::CreateAtLoad();
  auto* fw = Framework::Singleton();
  ASSERT_NE(fw, nullptr);
  EXPECT_EQ(fw->node().name(), "[Framework]");
  EXPECT_TRUE(fw->node().persistent());
}
