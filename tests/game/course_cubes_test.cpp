// The multiplier column: numbering, the cube aimed by a deviation, growing, coming home, and the
// ball's hit that wins the level and knocks the aimed cube away.
#include <algorithm>
#include <cmath>
#include <set>

#include "course_fixture.h"
#include "cube_column.h"
#include "engine/core/random.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "game/course/multiple_cubes.h"
#include "game/hero/hero.h"
#include "game/course/asset_tree.h"

using namespace morvik::game;
using morvik::essential::GameState;
using morvik::essential::GameStateInfo;
using course_test::CourseFixture;
using engine::Vector3;

namespace {
const content::PierDef kPier;  // the column's layout, as the level scene lays it out

struct CubesTest : CourseFixture {
  AssetTree* tree = nullptr;
  MultipleCubes* cubes = nullptr;
  engine::Node* pier = nullptr;
  engine::Node* ball = nullptr;

  void BootColumn(int count) {
    // Seeded before the scene is built, so the shuffled numbers are the same on every run.
    engine::Random::Seed(11);
    Boot([this, count](engine::Scene& s) {
      tree = s.CreateRoot("AssetTree")->AddComponent<AssetTree>();
      // Entry m - 1 of the list is named after m, so a test can tell from a material's name which
      // number the cube was dressed for.
      for (int m = 1; m <= 9; ++m) {
        auto mat = std::make_shared<engine::Material>("Lit");
        mat->name = "Multiple" + std::to_string(m);
        tree->MultipleCubeMaterilas.push_back(mat);
      }
      tree->FireworksTemplate = {"Fireworks", [](engine::Node& n) { n.AddComponent<Fireworks>(); }};
      pier = s.CreateRoot("Pier");
      // Away from the origin, so that a local position mistaken for a world position fails the aim
      // checks, which expect z = 100 + cubesAhead.
      pier->SetPosition({0, 0, 100});
      cubes = game_test::BuildCubeColumn(*pier, count);
      ball = s.CreateRoot("Ball");
      ball->SetLayer(Layer("Tennis"));
      ball->SetPosition({0, -50, 0});
      // Kinematic, so gravity does not move the ball. It stays 50 below the scene until
      // HitWithBall places it.
      ball->AddComponent<engine::Body>()->SetKinematic(true);
      ball->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    });
    Frames(1);
  }
  MultipleCube& Cube(int i) { return *cubes->AllMultipleCubes[static_cast<std::size_t>(i)]; }
  MultipleCubeModel& Model(int i) { return *Cube(i).MultipleCubeModel; }
  // Puts the ball inside the cube's model for two frames, then takes it away for two more. The
  // second half ends the contact, so another call on the same cube makes a new one.
  void HitWithBall(int i) {
    ball->SetPosition(Model(i).node().position());
    Frames(2);
    ball->SetPosition({0, -50, 0});
    Frames(2);
  }
};
}  // namespace

TEST_F(CubesTest, ColumnIsShiftedAndNumberedWithAPermutationOfOneToNine) {
  BootColumn(9);
  EXPECT_EQ(cubes->node().localPosition(), Vector3(-2, 0, kPier.cubesAhead));
  std::set<int> seen;
  for (int i = 0; i < 9; ++i) {
    const int m = Cube(i).Multiple;
    seen.insert(m);
    EXPECT_EQ(Cube(i).MultipleText->text(), "\u00d7" + std::to_string(m));
    EXPECT_EQ(Model(i).CubeMeshRenderer->sharedMaterial()->name, "Multiple" + std::to_string(m));
  }
  // Nine cubes yielding nine different values means that no number is used twice.
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(CubesTest, ShuffleDependsOnTheSeedOnly) {
  auto order = [this](uint64_t seed) {
    engine::Random::Seed(seed);
    std::vector<int> out;
    // Start is called again by hand to number the existing cubes anew from the seed just set. The
    // lambda reads `cubes` when it is called, so it may be defined before BootColumn fills that
    // in.
    cubes->Start();
    for (int i = 0; i < 9; ++i) out.push_back(Cube(i).Multiple);
    return out;
  };
  BootColumn(9);
  EXPECT_EQ(order(3), order(3));
  EXPECT_NE(order(3), order(4));
}

TEST_F(CubesTest, DeviationPicksTheCubeRoundingHalvesToEven) {
  BootColumn(9);
  // The column starts at x = -2. Moving it to 0 first makes the expected target x 0 as well.
  cubes->node().SetLocalPosition({0, 0, kPier.cubesAhead});  // home
  // With nine cubes the ratio is scaled by 4, rounded and counted from the middle cube, number 4.
  // So 0.125 gives 0.5, rounds to 0 and picks 4; 0.375 gives 1.5, rounds to 2 and picks 6; 0.2
  // gives 0.8, rounds to 1 and picks 5.
  struct Case {
    float ratio;
    int index;
  } cases[] = {{0, 4}, {0.125f, 4}, {0.375f, 6}, {-0.375f, 2}, {-1, 0}, {1, 8}, {0.2f, 5}};
  for (const auto& c : cases) {
    float scoreRatio = -1;
    const Vector3 target = cubes->GetTargetPos(c.ratio, scoreRatio);
    // The score ratio is a tenth of the cube's number, so a cube showing 7 gives 0.7.
    EXPECT_FLOAT_EQ(scoreRatio, static_cast<float>(Cube(c.index).Multiple) / 10.f) << c.ratio;
    const float y = kPier.firstCubeY + kPier.cubeStep * static_cast<float>(c.index);
    EXPECT_EQ(target, Vector3(0, y, 100 + kPier.cubesAhead)) << c.ratio;
    EXPECT_TRUE(Cube(c.index).IsAimed() && Model(c.index).IsAimed()) << c.ratio;
  }
  // No case above picks index 1, so this cube must still be unaimed after all the calls.
  EXPECT_FALSE(Cube(1).IsAimed());
}

TEST_F(CubesTest, ShortColumnReportsNumberingAndOutOfRangeAim) {
  BootColumn(5);
  EXPECT_EQ(Reports(), 1) << "numbering stops after the last cube";
  for (int i = 0; i < 5; ++i) EXPECT_GE(Cube(i).Multiple, 1);
  // Four cubes, struck at the very bottom: k = round(-1.5) = -2, index -2 + 2 - 1 = -1.
  cubes->AllMultipleCubes.pop_back();
  // Starts at -1 so that the 0 expected below proves the failing call wrote to it. It is set back
  // to -1 before the second failure for the same reason.
  float scoreRatio = -1;
  EXPECT_EQ(cubes->GetTargetPos(-1, scoreRatio), Vector3(0, 0, 0));
  EXPECT_EQ(scoreRatio, 0);
  EXPECT_EQ(Reports(), 2);
  scoreRatio = -1;
  EXPECT_EQ(cubes->GetTargetPos(std::nanf(""), scoreRatio), Vector3(0, 0, 0)) << "no number, no cube";
  EXPECT_EQ(scoreRatio, 0);
  EXPECT_EQ(Reports(), 3);
  // Neither failed call may leave a cube marked as aimed.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Cube(i).IsAimed());
}

TEST_F(CubesTest, EnlargeWidensEachCubeByItsMultiple) {
  BootColumn(9);
  // A common start width of 3 shows that the result is set by the number alone: 1.5 for a cube of
  // 1 and 5.5 for a cube of 9.
  for (int i = 0; i < 9; ++i) Model(i).node().SetLocalScale({3, 1, 1});
  cubes->Enlarge();
  Seconds(1.9);  // longest delay 0.8 s + 1 s
  for (int i = 0; i < 9; ++i)
    EXPECT_NEAR(Model(i).node().localScale().x, 1 + 0.5f * static_cast<float>(Cube(i).Multiple), 1e-4) << i;
}

TEST_F(CubesTest, HomeSlidesTheColumnToTheCentreLine) {
  BootColumn(9);
  cubes->Home(1.0f);
  // Halfway through the one-second slide the column must be strictly between its start and the
  // centre, which rules out a jump. At 1.1 s it must be exactly at 0.
  Seconds(0.5);
  EXPECT_GT(cubes->node().localPosition().x, -2);
  EXPECT_LT(cubes->node().localPosition().x, 0);
  Seconds(0.6);
  EXPECT_EQ(cubes->node().localPosition().x, 0);
}

TEST_F(CubesTest, HitOnTheAimedCubeWinsLaterAndKnocksItAway) {
  BootColumn(9);
  float scoreRatio = 0;
  // Aiming comes before the hit, because the knock-away and the fireworks depend on the cube being
  // the aimed one. The score ratio is not used here.
  cubes->GetTargetPos(0, scoreRatio);  // cube 4
  Announce(GameState::Playing);
  const Vector3 before = Model(4).node().localPosition();
  HitWithBall(4);
  EXPECT_TRUE(Model(4).IsTriggerEntered());
  // The hit does not change the state at once. Win waits as the lazy state while Playing still
  // holds, and has taken over 1.5 s later.
  EXPECT_EQ(GameStateInfo::Singleton().State(), GameState::Playing);
  EXPECT_EQ(GameStateInfo::Singleton().LazyState(), GameState::Win);
  Seconds(1.5);
  EXPECT_EQ(GameStateInfo::Singleton().State(), GameState::Win);
  Seconds(0.6);
  EXPECT_NEAR(Model(4).node().localPosition().z, 10, 1e-4);
  EXPECT_NE(before, Model(4).node().localPosition());
  EXPECT_NEAR(Model(4).node().localPosition().y, -5, 1e-4);
  engine::Node* label = Model(4).node().Find("Label");
  ASSERT_NE(label, nullptr);
  EXPECT_NEAR(glm::length(label->position() - Model(4).node().position()), 0, 1e-4) << "the number went with its cube";
  ASSERT_NE(pier->GetComponentInChildren<Fireworks>(), nullptr) << "fireworks under the great-grandparent";
  EXPECT_EQ(pier->GetComponentInChildren<Fireworks>()->node().parent(), pier);
  EXPECT_NEAR(pier->GetComponentInChildren<Fireworks>()->node().localPosition().z, -0.8, 1e-5);
}

TEST_F(CubesTest, OtherCubeHitWinsButStaysAndRepeatedContactsCountOnce) {
  BootColumn(9);
  float scoreRatio = 0;
  cubes->GetTargetPos(0, scoreRatio);  // aims cube 4
  Announce(GameState::Playing);
  const Vector3 before = Model(2).node().localPosition();
  HitWithBall(2);
  HitWithBall(2);
  EXPECT_TRUE(Model(2).IsTriggerEntered());
  // Longer than the aimed cube takes to reach its final place in the test above, so an unmoved
  // cube here is not merely one that has yet to start.
  Seconds(2.5);
  EXPECT_EQ(GameStateInfo::Singleton().State(), GameState::Win);
  EXPECT_EQ(Model(2).node().localPosition(), before);
  EXPECT_EQ(pier->GetComponentInChildren<Fireworks>(), nullptr);
  EXPECT_EQ(Reports(), 0);
}

TEST_F(CubesTest, OnlyTheBallsLayerCounts) {
  BootColumn(9);
  Announce(GameState::Playing);
  // The same ball strikes the same cube twice and only its layer differs, so the layer alone
  // decides the outcome.
  ball->SetLayer(Layer("Obstacle"));
  HitWithBall(3);
  EXPECT_FALSE(Model(3).IsTriggerEntered());
  ball->SetLayer(Layer("Tennis"));
  HitWithBall(3);
  EXPECT_TRUE(Model(3).IsTriggerEntered()) << "a contact on another layer does not use up the first";
}
