// The falling-ball hero and its hazards, and the accomplished screen's counting score.
#include "course_fixture.h"
#include "engine/core/screen.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "essential/score.h"
#include "game/course/hazards.h"
#include "game/hero/hero.h"
#include "game/rally/shared.h"

using namespace morvik::game;
using morvik::essential::GameState;
using course_test::CourseFixture;
using engine::Vector3;

namespace {
// Boots a small scene for each case, steps it by frames or seconds and reads back poses, flags and
// label text. BootHero builds the hero first and then runs the test's own additions in the same
// scene callback, so hazards and hero are there when stepping begins. Most behaviour hangs on the
// game state, which a test changes with Announce before it steps again. The hero and body pointers
// are filled inside that callback, so they are null until BootHero has run.
struct HeroTest : CourseFixture {
  Hero* hero = nullptr;
  engine::Body* body = nullptr;

  void BootHero(std::function<void(engine::Scene&)> more = nullptr) {
    Boot([this, more](engine::Scene& s) {
      auto* n = s.CreateRoot("Hero");
      n->SetPosition({0, 9, 0});
      n->SetLayer(Layer("Hero"));
      body = n->AddComponent<engine::Body>();
      n->AddComponent<engine::SphereCollider>()->SetTrigger(true);
      hero = n->AddComponent<Hero>();
      hero->Rigid = body;
      if (more) more(s);
    });
  }
};

engine::Node* Block(engine::Scene& s, const char* name, const char* layer, Vector3 at) {
  auto* n = s.CreateRoot(name);
  n->SetLayer(engine::Layers::NameToLayer(layer));
  n->SetPosition(at);
  n->AddComponent<engine::BoxCollider>()->SetSize({4, 0.5f, 4});
  return n;
}
}  // namespace

TEST_F(HeroTest, RestsUntilPlayFallsWhilePlayingAndRestsAgainAtALoss) {
  BootHero();
  EXPECT_EQ(Hero::Instance(), hero);
  EXPECT_TRUE(body->isKinematic());
  // The node was placed at y 9, so reading 0.2 straight after boot shows that the hero takes its
  // own resting height.
  EXPECT_FLOAT_EQ(hero->node().position().y, 0.2f);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(hero->node().position().y, 0.2f);
  Announce(GameState::Playing);
  Seconds(0.5);
  EXPECT_FALSE(body->isKinematic());
  const float fallen = hero->node().position().y;
  // From 0.2, this asks for a drop of at least 0.7 in half a second, which leaves a wide margin
  // below the resting height.
  EXPECT_LT(fallen, -0.5f);
  Announce(GameState::Lose);
  Seconds(0.5);
  EXPECT_TRUE(body->isKinematic());
  // The small tolerance allows for a last bit of motion around the state change; half a second of
  // continued falling would go far beyond it.
  EXPECT_NEAR(hero->node().position().y, fallen, 0.05f);
}

TEST_F(HeroTest, ASleepingHeroIsWokenAtTheNextPhysicsStepWhilePlaying) {
  BootHero();
  Announce(GameState::Playing);
  Frames(3);
  body->Sleep();
  // Checks the premise: if the body had not gone to sleep, the final expectation would pass
  // without any waking.
  ASSERT_TRUE(body->IsSleeping());
  Frames(2);
  EXPECT_FALSE(body->IsSleeping());
}

TEST_F(HeroTest, MarksOnlyObstacleTriggers) {
  BootHero([](engine::Scene& s) {
    Block(s, "Road", "Road", {0, -1, 0});
    Block(s, "Spikes", "Obstacle", {0, -4, 0});
  });
  Announce(GameState::Playing);
  // With gravity near 9.8 the ball drops about 1.2 in this time, level with the road block, and
  // about 7 after 1.2 s, past the obstacle at -4.
  Seconds(0.5);
  EXPECT_FALSE(hero->IsTriggerEntered()) << "passed the road block only";
  Seconds(0.7);
  EXPECT_TRUE(hero->IsTriggerEntered());
}

TEST_F(HeroTest, SideWallsStandAtTheHalfWidthFacingInwards) {
  engine::Screen::SetSize(1080, 1920);
  SpikeTraps* traps = nullptr;
  BootHero([&](engine::Scene& s) {
    s.CreateRoot("Shared")->AddComponent<Shared>();
    traps = s.CreateRoot("Traps")->AddComponent<SpikeTraps>();
    auto* left = s.CreateRoot("Left");
    // The odd y and z values let the test see that placing the wall replaces x and keeps the other
    // two.
    left->SetPosition({0, 3, 7});
    traps->LeftSpikeTrap = left->AddComponent<VerticalSpikeTrap>();
    traps->RightSpikeTrap = s.CreateRoot("Right")->AddComponent<VerticalSpikeTrap>();
  });
  Frames(1);
  // The aspect ratio 0.5625 times 20, halved, gives 5.625, so the walls belong at x -5.625 and
  // 5.625.
  const float half = 1080.f / 1920.f * 20 * 0.5f;
  EXPECT_EQ(traps->LeftSpikeTrap->node().position(), Vector3(-half, 3, 7));
  EXPECT_FLOAT_EQ(traps->RightSpikeTrap->node().position().x, half);
  EXPECT_NEAR(traps->RightSpikeTrap->node().localEulerAngles().y, 180, 1e-3);
}

TEST_F(HeroTest, SpikeColumnDropsTheTopTrapOnceTheHeroIsFarBelowIt) {
  VerticalSpikeTrap* column = nullptr;
  // These references turn false once their trap is destroyed, which a raw pointer could not show.
  std::vector<engine::Ref<SpikeTrap>> traps;
  BootHero([&](engine::Scene& s) {
    column = s.CreateRoot("Column")->AddComponent<VerticalSpikeTrap>();
    for (float y : {50.f, 20.f, -10.f}) {
      auto* n = s.CreateRoot("Trap");
      n->SetPosition({0, y, 0});
      traps.emplace_back(n->AddComponent<SpikeTrap>());
    }
  });
  Frames(2);
  EXPECT_TRUE(traps[0]) << "an empty queue does nothing";
  // Hero at 0.2: the last trap lies within 30 below it, and the top one more than 30 above.
  column->mSpikeTraps.assign(traps.begin(), traps.end());
  Frames(2);
  EXPECT_FALSE(traps[0]);
  EXPECT_TRUE(traps[1]) << "20 is within 30 above the hero";
  // The dropped trap leaves the queue as well as the scene. The next one, 19.8 above the hero,
  // then stops the dropping at two entries.
  EXPECT_EQ(column->mSpikeTraps.size(), 2u);
}

TEST_F(HeroTest, ClawsSwingToTheirEndPoseWhenPlayStarts) {
  SwingingClaws* claws = nullptr;
  BootHero([&](engine::Scene& s) {
    claws = s.CreateRoot("Claws")->AddComponent<SwingingClaws>();
    claws->ClawTrans = {s.CreateRoot("Claw0"), s.CreateRoot("Claw1")};
  });
  Seconds(1);
  EXPECT_NEAR(glm::length(claws->ClawTrans[0]->localEulerAngles()), 0, 1e-4) << "still until Playing";
  Announce(GameState::Playing);
  Seconds(1.05);
  // Angles read back between 0 and 360, so a swing to -10 degrees appears as 350.
  EXPECT_NEAR(glm::length(claws->ClawTrans[0]->localEulerAngles() - Vector3(0, 0, 350)), 0, 1e-2);
  EXPECT_NEAR(glm::length(claws->ClawTrans[1]->localEulerAngles() - Vector3(0, 180, 350)), 0, 1e-2);
}

TEST_F(HeroTest, HammerHangsItsPoleFromTheAxisToTheAxe) {
  SwingHammer* hammer = nullptr;
  BootHero([&](engine::Scene& s) {
    auto* n = s.CreateRoot("Hammer");
    hammer = n->AddComponent<SwingHammer>();
    hammer->AxisTrans = n->CreateChild("Axis");
    hammer->PoleTrans = n->CreateChild("Pole");
    hammer->AxeTrans = n->CreateChild("Axe");
  });
  hammer->InitPos({2, -6, 5});
  // The given point is where the axe ends up: the hammer takes its x and z but stays at height 0,
  // and the pole spans the 6 units between, centred at -3.
  EXPECT_EQ(hammer->node().position(), Vector3(2, 0, 5));
  EXPECT_EQ(hammer->PoleTrans->localPosition(), Vector3(0, -3, 0));
  EXPECT_FLOAT_EQ(hammer->PoleTrans->localScale().y, 6);
  EXPECT_EQ(hammer->AxeTrans->position(), Vector3(2, -6, 5));
}

TEST_F(HeroTest, AccomplishedScoreCountsUpInStepsOfThirtyThreePoints) {
  struct Case {
    // The durations follow (target / 33 + 1) * 0.9 in whole-number division: 100 gives 4 steps and
    // 3.6 s, while -10 truncates to 0 and still gets one step.
    int target;
    float seconds;
  } cases[] = {{100, 3.6f}, {32, 0.9f}, {33, 1.8f}, {-10, 0.9f}, {0, 0.9f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(AccomplishedScore::CountDuration(c.target), c.seconds) << c.target;

  AccomplishedScore* counter = nullptr;
  BootHero([&](engine::Scene& s) {
    auto* n = s.CreateRoot("Accomplished");
    // Hidden before the counter is added, so the count starts when the test shows the screen,
    // after the score is set.
    n->SetActive(false);
    counter = n->AddComponent<AccomplishedScore>();
    counter->ScoreText = n->AddComponent<engine::Text>();
  });
  morvik::essential::Score::Singleton().SetValue(100);
  engine::Node& screen = counter->node();
  screen.SetActive(true);
  Seconds(1.8);
  const std::string midway = counter->ScoreText->text();
  EXPECT_NE(midway, "100%");
  EXPECT_EQ(midway.back(), '%');
  screen.SetActive(false);  // hiding stops the count
  Seconds(3);
  EXPECT_EQ(counter->ScoreText->text(), midway);
  screen.SetActive(true);
  Frames(1);
  // stoi stops at the percent sign, so the label can be read as a number.
  EXPECT_LT(std::stoi(counter->ScoreText->text()), 10) << "shown again, it counts from 0";
  Seconds(3.6);
  EXPECT_EQ(counter->ScoreText->text(), "100%");

  morvik::essential::Score::Singleton().SetValue(-10);
  screen.SetActive(false);
  // Hiding and showing again is what starts a new count with the new score.
  screen.SetActive(true);
  Seconds(1);
  EXPECT_EQ(counter->ScoreText->text(), "-10%");
}
