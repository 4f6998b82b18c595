// Shared course state: the course width from the screen, the shown percentage, the bounce, dip
// and turnout rules, and bend types written into materials.
#include "rally_fixture.h"
#include "game/rally/tap_rules.h"

using namespace rally_test;

namespace {
// Builds small worlds around the shared course state and checks its rules against tables of inputs
// and expected results. BootShared fills the fixture's pointers while the scene is being built,
// and Arc hangs trajectories under the inactive holder, so BootShared has to come first. The width
// test builds its own scene because it reloads it for each screen size. The tap rules are covered
// twice: through Shared, which reads the ball, the flight and the trajectories, and at the end
// through TapRules on plain values, with no world at all.
struct SharedTest : RallyFixture {
  engine::Node* arcs = nullptr;  // inactive holder: trajectories that never start laying prizes

  // A world with the shared state and, optionally, a ball and its flight.
  void BootShared(bool withBallAndFlight) {
    // The builder runs when the scene loads and captures the fixture, so the pointers it sets are
    // usable only after Boot below.
    world.SetSceneList({{"Main", [this, withBallAndFlight](engine::Scene& s) {
                           engine::Node* level = s.CreateRoot("Level");
                           shared = level->CreateChild("Shared")->AddComponent<Shared>();
                           arcs = level->CreateChild("Arcs");
                           arcs->SetActive(false);
                           if (!withBallAndFlight) return;
                           ball = s.CreateRoot("Tennis");
                           tennis = ball->AddComponent<Tennis>();
                           tennis->ModelTrans = ball->CreateChild("Model");
                           tennis->AudioSource = ball->AddComponent<engine::AudioSource>();
                           engine::Node* f = level->CreateChild("Flight");
                           f->AddComponent<engine::Curve>();
                           f->AddComponent<engine::CurveMath>();
                           flight = f->AddComponent<TennisTrajectory>();
                           flight->TrajectoryBehaviour = f->AddComponent<morvik::kit::TrajectoryBehaviour>();
                           flight->Tennis = ball;
                         }}});
    world.Boot(0);
    // Shared works out its course values on its first frame, not when it is added, so the tests
    // start after one.
    Frames(1);
  }
  // Without a position the arc has no JumpSphere, which is itself a case for the dip rule. The
  // sphere is a sibling of the arc, so its distance to the ball depends only on the position given
  // here.
  engine::Ref<PrizeTrajectory> Arc(PrizeTrajectoryType type, const Vector3* jumpSphereAt = nullptr) {
    engine::Node* n = arcs->CreateChild("Arc");
    auto* arc = n->AddComponent<PrizeTrajectory>();
    arc->PrizeType = type;
    if (jumpSphereAt) {
      engine::Node* sphere = arcs->CreateChild("JumpSphere");
      sphere->SetPosition(*jumpSphereAt);
      arc->JumpSphere = sphere->AddComponent<JumpSphere>();
    }
    return arc;
  }
};
}  // namespace

TEST_F(SharedTest, CourseWidthComesFromTheAspectRatioWithSevenSegmentsAboveZeroPointSix) {
  struct Case {
    int w, h, segments;
    float halfWidth;
  };
  // The half width is ten times width over height: 1080 / 1920 = 0.5625 gives 5.625. The step to
  // seven segments is strict, since exactly 0.6 still has five and 0.601 has seven. One segment is
  // then 11.25 / 5 = 2.25 long in the first case.
  const Case cases[] = {{1080, 1920, 5, 5.625f}, {600, 1000, 5, 6.0f}, {601, 1000, 7, 6.01f}, {1536, 2048, 7, 7.5f}};
  world.SetSceneList({{"Main", [](engine::Scene& s) { s.CreateRoot("Level")->CreateChild("Shared")->AddComponent<Shared>(); }}});
  world.Boot(0);
  for (const Case& c : cases) {
    // The size has to be set before the load, because the new Shared takes its width from the
    // screen when it starts.
    engine::Screen::SetSize(c.w, c.h);
    world.LoadScene(0);
    Frames(1);  // a fresh scene, its Shared not started yet
    // Fetched again for each case, as every load brings a new Shared.
    Shared* s = Shared::Singleton();
    EXPECT_EQ(s->SegmentCount(), 0) << "nothing before the first frame";
    Frames(1);
    EXPECT_EQ(s->SegmentCount(), c.segments) << c.w << "x" << c.h;
    EXPECT_NEAR(s->HalfWidth(), c.halfWidth, 1e-4);
    EXPECT_NEAR(s->SegmentLength(), c.halfWidth * 2 / static_cast<float>(c.segments), 1e-4);
  }
}

TEST_F(SharedTest, FormatScoreShowsTheRoundedShareOfTheScoreOnOffer) {
  BootShared(false);
  struct Case {
    int road, platform, raw, shown;
  };
  const Case cases[] = {
      {8, 0, 5, 62},    // 62.5 goes to the even neighbour
      {4, 4, 7, 88},    // 87.5
      {8, 0, -5, -62},  // penalties: negative, rounded the same way
      {300, 90, 390, 100},
      {0, 0, 30, 0},    // nothing on offer: shown as 0, not a ratio without value
  };
  auto& score = morvik::essential::Score::Singleton();
  for (const Case& c : cases) {
    shared->SetTotalScoreOnRoad(c.road);
    shared->SetTotalScoreOnPlatform(c.platform);
    // FormatScore overwrites the shown score with the percentage and keeps the raw one in
    // RealScore, so each case must put a raw value back first.
    score.SetValue(c.raw);
    shared->FormatScore();
    EXPECT_EQ(score.Value(), c.shown) << c.raw << " of " << c.road + c.platform;
    EXPECT_EQ(shared->RealScore(), c.raw);
  }

  shared->SetTotalScoreOnRoad(60);
  shared->SetTotalScoreOnPlatform(20);
  score.SetValue(50);
  // 50 of 60 + 20 is 62.5 %, reported as 62 by the same rounding to even, next to the raw score
  // and both separate totals.
  shared->FormatScoreAtRoundEnd(true);
  auto rounds = TraceOf("round");
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_EQ(rounds[0]["result"], "win");
  EXPECT_EQ(rounds[0]["level"], -1) << "no level manager in this world";
  EXPECT_EQ(rounds[0]["raw"], 50);
  EXPECT_EQ(rounds[0]["road_total"], 60);
  EXPECT_EQ(rounds[0]["platform_total"], 20);
  EXPECT_EQ(rounds[0]["percent"], 62);

  shared->ResetScore();
  EXPECT_EQ(shared->TotalScoreOnRoad() + shared->TotalScoreOnPlatform(), 0);
}

TEST_F(SharedTest, BounceDistanceSwungRacketNeverFirstTapAlwaysElseTheLastTwoUnits) {
  BootShared(false);
  EXPECT_FALSE(Shared::IsEnterBounceDistance(true, true)) << "a swung racket wins over the first tap";
  EXPECT_TRUE(Shared::IsEnterBounceDistance(false, true));
  // Counted after the two calls above, so the one new report belongs to the case that has to read
  // a flight.
  const int before = Reports();
  EXPECT_FALSE(Shared::IsEnterBounceDistance(false, false)) << "no flight to read";
  EXPECT_EQ(Reports(), before + 1);
}

TEST_F(SharedTest, BounceDistanceAfterAFlightHasEndedIsReached) {
  BootShared(true);
  ball->SetPosition({0, 2, 0});
  // The flight has 12 units ahead of it and no frame has run, so it is far from its last two
  // units.
  flight->MoveOnTrajectory({0, 2, 12}, 0);
  EXPECT_FALSE(Shared::IsEnterBounceDistance(false, false));
  flight->StopMove();
  EXPECT_TRUE(Shared::IsEnterBounceDistance(false, false)) << "a stopped flight reads as its full length";
}

TEST_F(SharedTest, ConcaveDipOnlyAtTheJumpSphereOfASingleTrajectory) {
  BootShared(true);
  ball->SetPosition({0, 3, 10});
  // The near sphere is 0.3 off in both y and z, about 0.42 from the ball and inside the 0.5 reach.
  const Vector3 near{0, 3.3f, 10.3f}, far{0, 3, 11};
  struct Case {
    PrizeTrajectoryList arcs;
    bool expected;
    const char* what;
  };
  const Case cases[] = {
      {{Arc(PrizeTrajectoryType::Concave, &near)}, true, "within 0.5 of the jump sphere"},
      {{Arc(PrizeTrajectoryType::Concave, &far)}, false, "1 away"},
      {{Arc(PrizeTrajectoryType::Torus)}, false, "no jump sphere"},
      {{Arc(PrizeTrajectoryType::Concave, &near), Arc(PrizeTrajectoryType::Diamond)}, false, "two trajectories"},
      {{}, false, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shared::CanConcave(&c.arcs), c.expected) << c.what;
  EXPECT_FALSE(Shared::CanConcave(nullptr));
}

TEST_F(SharedTest, TurnoutLeadsOntoTheDiamondTrajectoryOfAPair) {
  BootShared(false);
  auto torus = Arc(PrizeTrajectoryType::Torus), diamond = Arc(PrizeTrajectoryType::Diamond),
       star = Arc(PrizeTrajectoryType::MorningStar);
  // The diamond is found in either place of the pair; a single diamond leads nowhere, as there is
  // no other arc to turn off from.
  PrizeTrajectoryList secondIsDiamond{star, diamond}, firstIsDiamond{diamond, star}, neither{torus, star},
      single{diamond};
  EXPECT_EQ(Shared::GetTurnoutDiamondTrajecrtory(&secondIsDiamond), diamond.Get());
  EXPECT_EQ(Shared::GetTurnoutDiamondTrajecrtory(&firstIsDiamond), diamond.Get());
  EXPECT_EQ(Shared::GetTurnoutDiamondTrajecrtory(&single), nullptr);
  EXPECT_EQ(Shared::GetTurnoutDiamondTrajecrtory(nullptr), nullptr);
  const int before = Reports();
  EXPECT_EQ(Shared::GetTurnoutDiamondTrajecrtory(&neither), nullptr);
  EXPECT_EQ(Reports(), before + 1) << "a pair without a diamond arc is a reported failure";
}

TEST_F(SharedTest, BendTypeReplacesTheOldBendKeywordAndTheSettingsX) {
  BootShared(false);
  const int runner = static_cast<int>(engine::BendType::Runner);
  auto bent = std::make_shared<engine::Material>("Lit");
  // Only the keyword with the bend prefix is replaced; "A" must survive. In the settings x goes
  // from 7 to 2 while 1, 2 and 3 stay.
  bent->SetShaderKeywords({"A", std::string(engine::kBendKeywordPrefix) + "OLD"});
  bent->SetVector(Shared::shaderProprtyName_BendSettings, {7, 1, 2, 3});
  auto noShader = std::make_shared<engine::Material>("");
  noShader->SetShaderKeywords({"B"});
  auto second = std::make_shared<engine::Material>("Unlit");

  // The null and the shaderless entry sit in the middle on purpose: the loop has to step over them
  // and still reach the last material, which gains the keyword without having had an old one.
  const std::vector<std::shared_ptr<engine::Material>> materials{bent, nullptr, noShader, second};
  shared->ChangeBendType(materials, runner);
  EXPECT_EQ(bent->shaderKeywords(), (std::vector<std::string>{"A", "WORLD_BEND_RUNNER"}));
  EXPECT_EQ(bent->GetVector(Shared::shaderProprtyName_BendSettings), engine::Vector4(2, 1, 2, 3));
  EXPECT_EQ(noShader->shaderKeywords(), (std::vector<std::string>{"B"})) << "no shader: skipped";
  EXPECT_EQ(second->shaderKeywords(), (std::vector<std::string>{"WORLD_BEND_RUNNER"})) << "later materials too";
  EXPECT_EQ(engine::MaterialBendType(*bent), engine::BendType::Runner);

  EXPECT_EQ(shared->GetKeywordName(static_cast<int>(engine::BendType::Spiral)), "WORLD_BEND_SPIRAL");
  EXPECT_EQ(shared->GetKeywordName(5), "WORLD_BEND_5") << "outside the enumeration: its number";
}

TEST(TapRulesTest, BounceDipAndTurnoutDecideOnPlainValues) {
  using F = TapRules::FlightProgress;
  struct Bounce {
    bool bounced, first;
    std::optional<F> flight;
    bool expected;
  };
  // The order of the rules shows here: swung beats first tap, and first tap beats the flight. The
  // last two units are strict, so 10 - 8 = 2 is too early and 10 - 8.01 = 1.99 is enough. A cursor
  // past the end, 12 of 10, also counts as reached.
  const Bounce bounces[] = {{true, true, F{10, 10}, false},   {false, true, std::nullopt, true},
                            {false, false, std::nullopt, false}, {false, false, F{8, 10}, false},
                            {false, false, F{8.01f, 10}, true},  {false, false, F{12, 10}, true}};
  for (const Bounce& b : bounces)
    EXPECT_EQ(TapRules::CanBounce(b.bounced, b.first, b.flight), b.expected)
        << b.bounced << b.first << (b.flight ? b.flight->cursor : -1);
  // A first tap is decided without the flight, so a missing one matters only when neither earlier
  // rule applies.
  EXPECT_FALSE(TapRules::BounceNeedsFlight(false, true));
  EXPECT_TRUE(TapRules::BounceNeedsFlight(false, false));

  EXPECT_TRUE(TapRules::CanConcave(1, false, 0.5f)) << "the reach includes its edge";
  EXPECT_FALSE(TapRules::CanConcave(1, false, 0.51f));
  EXPECT_FALSE(TapRules::CanConcave(1, true, 0.0f)) << "a dip already runs";
  EXPECT_FALSE(TapRules::CanConcave(2, false, 0.0f));
  EXPECT_FALSE(TapRules::CanConcave(1, false, std::nullopt)) << "no jump sphere";

  // The result is an index into the list, the first diamond winning, or -1 for none. isPair
  // separates a pair without a diamond, which Shared reports as a failure, from a list that is no
  // pair.
  EXPECT_EQ(TapRules::TurnoutDiamond({false, true}).diamond, 1);
  EXPECT_EQ(TapRules::TurnoutDiamond({true, true}).diamond, 0);
  EXPECT_TRUE(TapRules::TurnoutDiamond({false, false}).isPair);
  EXPECT_EQ(TapRules::TurnoutDiamond({false, false}).diamond, -1);
  EXPECT_FALSE(TapRules::TurnoutDiamond({true}).isPair);
}
