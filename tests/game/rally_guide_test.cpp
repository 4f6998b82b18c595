// Tap guidance on the first level: the guide opened during the first drop, the trigger spheres
// at the first aiming points that open it again and then switch it off for the run.
#include "engine/core/time.h"
#include "rally_fixture.h"

using namespace rally_test;
using morvik::essential::TapOperationGuidePanelBehaviour;

namespace {
// Drives the guide in two ways: by letting the first drop run to the moment the guide opens, or by
// holding the ball and carrying it into the trigger spheres. What happened is read from the pause
// and resume traces, the time scale and the panel's waiting flag. HoldBall has to come before
// Enter, or the drop would move the ball and open the guide by itself. Spheres and Waiting
// dereference singletons, so a level must have been started.
struct GuideTest : RallyFixture {
  void StartPlaying(int level) {
    StartLevel(level);
    Frames(6);
    Tap();
    ASSERT_EQ(State(), GameState::Playing);
  }
  TapGuideSpheres& Spheres() const { return *TapGuideSpheres::Instance(); }
  // Puts the (held) ball into `sphere` and lets the physics report it.
  void Enter(TapGuideSphere* sphere) {
    ball->SetPosition(sphere->node().position());
    Frames(2);
    // Leaving the sphere matters: a ball that stayed inside would not enter again at the next
    // call. At z = -20 it is clear of the spheres, which stand at z = 15, 30 and 45.
    ball->SetPosition({0, 2, -20});
    Frames(2);
  }
  void HoldBall() {
    tennis->StopFall();
    ball->SetPosition({0, 2, -20});
  }
  bool Waiting() const { return TapOperationGuidePanelBehaviour::Singleton()->IsWaiting(); }
};
}  // namespace

TEST_F(GuideTest, FirstDropOpensTheGuideAtSeventyPercentAndTheNextPressResumesAndSwings) {
  StartPlaying(1);
  const double playing = engine::Time::time();
  ASSERT_TRUE(RunUntil([&] { return !TraceOf("pause").empty(); }, 3));
  auto pause = TraceOf("pause")[0];
  EXPECT_EQ(pause["by"], "guide");
  // 0.7 * 2 s = 1.4 s after the tap that started the drop.
  EXPECT_NEAR(pause["t"].get<double>() - playing, 1.4, 2 * kFrame) << "70 % of a 2 s drop";
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_TRUE(overlay->activeSelf());

  const Vector3 held = ball->position();
  Frames(120);
  EXPECT_EQ(ball->position(), held) << "game time stands still while the guide waits";
  EXPECT_EQ(State(), GameState::Playing);

  Tap();
  EXPECT_EQ(TraceOf("resume").size(), 1u);
  EXPECT_EQ(TraceOf("resume")[0]["by"], "guide");
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_TRUE(RacketAt(0).IsBounced()) << "the same press reaches the racket line";
  // The swing arrives after 0.2 s, so the hit is on record by now, and only if game time runs
  // again.
  Seconds(0.25);
  EXPECT_EQ(TraceOf("hit").size(), 1u);
}

TEST_F(GuideTest, SpheresStandAtTheFirstAimingPointsOfLevelOneOnly) {
  StartLevel(1);
  std::vector<int> made;
  for (int i = 0; i < 5; ++i) {
    Frames(1);
    // Each comparison adds 1 for a sphere that exists, so the sum is the number standing after
    // this frame.
    made.push_back((Spheres().SecondSphere() != nullptr) + (Spheres().ThirdSphere() != nullptr) +
                   (Spheres().FourthSphere() != nullptr));
  }
  EXPECT_EQ(made, (std::vector<int>{1, 2, 3, 3, 3})) << "one per frame";
  const TapGuideSphere* spheres[] = {Spheres().SecondSphere(), Spheres().ThirdSphere(), Spheres().FourthSphere()};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(spheres[i]->Order(), i + 2);
    // Orders 2, 3 and 4 stand at z = 15, 30 and 45, at the aiming height of 2.
    EXPECT_EQ(spheres[i]->node().position(), Vector3(0, 2, 15.f * static_cast<float>(i + 1)));
  }
}

TEST_F(GuideTest, LevelTwoHasNoSpheresAndNoGuide) {
  StartPlaying(2);
  Frames(5);
  EXPECT_EQ(Spheres().SecondSphere(), nullptr);
  EXPECT_TRUE(Spheres().CanShowFirstGuide()) << "the answer is the flag's, whatever the level";
  // Longer than the whole 2 s drop, so the moment at 1.4 s has surely passed.
  Seconds(2.5);
  EXPECT_TRUE(TraceOf("pause").empty());
}

TEST_F(GuideTest, SecondSphereOpensTheGuideOnceThirdSwitchesThatOffFourthEndsTheGuide) {
  StartPlaying(1);
  HoldBall();
  Enter(Spheres().SecondSphere());
  EXPECT_TRUE(Waiting());
  Tap();
  EXPECT_FALSE(Waiting());
  Enter(Spheres().SecondSphere());
  EXPECT_FALSE(Waiting()) << "entering twice opens it once";

  Enter(Spheres().ThirdSphere());
  EXPECT_TRUE(TapGuideSphere::IsDisableSecondGuide());
  // Clearing the mark of the first entry leaves the third sphere's switch as the only thing that
  // can keep the guide shut.
  Spheres().SecondSphere()->SetIsTennisEntered(false);  // as in a later attempt
  Enter(Spheres().SecondSphere());
  EXPECT_FALSE(Waiting()) << "the second showing is off";

  Enter(Spheres().FourthSphere());
  EXPECT_TRUE(TapGuideSphere::IsDisableGuide());
  EXPECT_FALSE(Spheres().CanShowFirstGuide());
  // The single pause is the one from the first entry; none of the later ones added another.
  EXPECT_EQ(TraceOf("pause").size(), 1u);
}

TEST_F(GuideTest, FirstLevelWithoutAGuidePanelGoesOnUnpaused) {
  // The parts are read when the level is built, so this must be set before StartPlaying.
  parts.guidePanel = false;
  StartPlaying(1);
  // Past the 1.4 s at which the guide would have opened.
  Seconds(1.6);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_TRUE(TraceOf("pause").empty());
  EXPECT_EQ(Reports(), 1) << "opening the missing guide is a reported failure";
  ASSERT_TRUE(RunUntil([&] { return State() == GameState::Over; }, 3)) << "the drop went on";
}
