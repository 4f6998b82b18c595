// The turnout's arrows towards the diamond arc, and jump platforms with their label.
#include "course_fixture.h"
#include "engine/render/text.h"
#include "game/course/jump_platforms.h"
#include "game/course/relative_motion.h"
#include "game/course/turnout.h"
#include "game/hero/hero.h"
#include "game/course/asset_tree.h"

using namespace morvik::game;
using course_test::CourseFixture;
using engine::Vector3;

namespace {
// Checks where a Turnout puts its four arrows between a start and a target, and how jump platforms
// are numbered, raised and picked. BootTurnout fills the AssetTree templates, places a moving
// frame and a turnout, and runs one frame. It has to come first in a test, because the pointers
// are null until then. After it, tests call the game methods directly and read the resulting nodes
// back.
struct TurnoutTest : CourseFixture {
  AssetTree* tree = nullptr;
  Turnout* turnout = nullptr;
  engine::Node* frame = nullptr;

  void BootTurnout() {
    Boot([this](engine::Scene& s) {
      tree = s.CreateRoot("AssetTree")->AddComponent<AssetTree>();
      // The arrow's tilt belongs to a child node, so Tilt reads it apart from the arrow node's own
      // turn towards the target.
      tree->PowerboxSpeedTemplate = {"Arrow", [](engine::Node& n) {
                                       n.AddComponent<PowerboxSpeed>()->Trans = n.CreateChild("Tilt");
                                     }};
      tree->FireworksTemplate = {"Fireworks", [](engine::Node& n) { n.AddComponent<Fireworks>(); }};
      tree->JumpPlatformTemplate = {"Platform", [](engine::Node& n) {
                                      auto* p = n.AddComponent<JumpPlatform>();
                                      p->MultiplyText = n.CreateChild("Label")->AddComponent<engine::Text>();
                                    }};
      frame = s.CreateRoot("Moving");
      // This offset is what separates world from frame coordinates: a target at (0, 4, 0) must be
      // kept as (0, 4, -30).
      frame->SetPosition({0, 0, 30});
      frame->AddComponent<RelativeMotion>();
      auto* n = s.CreateRoot("Turnout");
      n->SetPosition({1, 2, 3});
      turnout = n->AddComponent<Turnout>();
    });
    Frames(1);
  }
  PowerboxSpeed& Arrow(int i) { return *turnout->mParticles[static_cast<std::size_t>(i)]; }
  float Tilt(int i) {
    float z = Arrow(i).Trans->localEulerAngles().z;
    // Euler angles come back as 0 to 360, so a downward tilt of 315 is turned into -45.
    return z > 180 ? z - 360 : z;
  }
};
}  // namespace

TEST_F(TurnoutTest, StartsParkedBehindTheCourseWithFourArrows) {
  BootTurnout();
  EXPECT_EQ(turnout->node().position(), Vector3(1, 2, -10));
  ASSERT_EQ(turnout->mParticles.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Arrow(i).node().parent(), &turnout->node());
}

TEST_F(TurnoutTest, ArrowsCoverThreeQuartersOfTheWayUpwardsTiltedUp) {
  BootTurnout();
  turnout->SetPos({0, 0, 0}, {0, 4, 0});
  EXPECT_EQ(turnout->node().position(), Vector3(0, 0, 0));
  // Quarter steps over 4 units would give 0, 1, 2 and 3. The two end arrows sit 0.01 inside that
  // stretch, hence 0.01 and 2.99.
  const float heights[] = {0.01f, 1, 2, 2.99f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(glm::length(Arrow(i).node().position() - Vector3(0, heights[i], 0)), 0, 1e-5) << i;
    EXPECT_NEAR(Tilt(i), 45, 1e-3) << i;
  }
  EXPECT_NEAR(glm::length(turnout->LocalDiamondRatioPos - Vector3(0, 4, -30)), 0, 1e-5) << "in the moving frame";
}

TEST_F(TurnoutTest, ArrowsLookAtTheTargetWithoutTurningAboutTheirOwnY) {
  BootTurnout();
  // The way drops 2 over 4 units, a slope of about 27 degrees, yet the tilt is the full 45: only
  // up or down counts.
  turnout->SetPos({0, 3, 10}, {0, 1, 14});
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(Arrow(i).node().localEulerAngles().y, 0, 1e-3) << i;
    EXPECT_NEAR(Tilt(i), -45, 1e-3) << "the start is above the target";
  }
  EXPECT_NEAR(Arrow(1).node().position().z, 11, 1e-4);
}

TEST_F(TurnoutTest, SameStartAndTargetPutsEveryArrowOnTheStartTiltedDown) {
  BootTurnout();
  // With no distance there is no direction to look in, and equal heights count as down. The 0.01
  // inset vanishes too, so positions match exactly.
  turnout->SetPos({2, 2, 2}, {2, 2, 2});
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Arrow(i).node().position(), Vector3(2, 2, 2)) << i;
    EXPECT_NEAR(Tilt(i), -45, 1e-3) << i;
  }
  EXPECT_EQ(Reports(), 0);
}

TEST_F(TurnoutTest, MissingArrowFailsAtThatArrowAndLeavesTheRest) {
  BootTurnout();
  engine::World::Current().Destroy(&Arrow(2).node());
  Frames(1);
  // Arrows are placed in order: 1 gets its quarter, 2 fails with one report, and 3 is never
  // reached.
  turnout->SetPos({0, 0, 0}, {0, 4, 0});
  EXPECT_EQ(Reports(), 1);
  EXPECT_NEAR(Arrow(1).node().position().y, 1, 1e-5);
  EXPECT_NE(Arrow(3).node().position().y, 2.99f);
}

TEST_F(TurnoutTest, PlatformShowsItsOrderFromBeforeItsFirstFrame) {
  BootTurnout();
  engine::Node* n = engine::Instantiate(tree->JumpPlatformTemplate, nullptr);
  auto* platform = n->GetComponent<JumpPlatform>();
  platform->Order = 12;
  Frames(1);
  EXPECT_EQ(platform->MultiplyText->text(), "\u00d712");
  // The label is written once, on the first frame, so a later change of Order does not show.
  platform->Order = 3;
  Frames(1);
  EXPECT_EQ(platform->MultiplyText->text(), "\u00d712");
}

TEST_F(TurnoutTest, ErectingRaisesAndStraightensTheLabelWithFireworks) {
  BootTurnout();
  auto* platform = engine::Instantiate(tree->JumpPlatformTemplate, nullptr)->GetComponent<JumpPlatform>();
  engine::Node& label = platform->MultiplyText->node();
  // Tipped over beforehand, so that straightening has something to undo.
  label.SetLocalEulerAngles({60, 0, 0});
  Frames(1);
  platform->ErectText();
  EXPECT_TRUE(platform->Erecting());
  EXPECT_NE(platform->node().GetComponentInChildren<Fireworks>(), nullptr);
  Seconds(1.05);
  EXPECT_NEAR(label.localPosition().y, 1.5, 1e-5);
  EXPECT_NEAR(glm::length(label.localEulerAngles()), 0, 1e-3);
  EXPECT_FALSE(platform->Erecting()) << "the sequence clears itself when done";
}

TEST_F(TurnoutTest, PlatformContainerMakesTwoPlatformsOnePerFrameThenPicksTheWorkingOne) {
  BootTurnout();
  auto* platforms = world.CreateNode("Platforms")->AddComponent<JumpPlatforms>();
  EXPECT_EQ(JumpPlatforms::Instance(), platforms);
  platforms->Init({0, 0, 90});
  EXPECT_EQ(platforms->Platforms().size(), 1u);
  Frames(1);
  EXPECT_EQ(platforms->Platforms().size(), 2u);
  // Having both platforms is not enough; the working one is chosen some time after the second is
  // made.
  EXPECT_EQ(platforms->Working(), nullptr);
  Seconds(2);
  EXPECT_EQ(platforms->Working(), platforms->Platforms()[0].Get());
  EXPECT_EQ(platforms->NextPlatform(), platforms->Platforms()[1].Get());

  auto* lonely = world.CreateNode("Lonely")->AddComponent<JumpPlatforms>();
  // Made directly with a single platform, so InitWorking has no second one to offer as the next.
  lonely->CreatePlatforms(1);
  Frames(2);
  lonely->InitWorking();
  EXPECT_EQ(lonely->Working(), nullptr) << "fewer than two: nothing changes";
  EXPECT_EQ(Reports(), 1);
}
