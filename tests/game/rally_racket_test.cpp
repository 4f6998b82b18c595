// One racket: the deviation ratio of a strike, its sight sphere, and its single swing with the
// arrival 0.2 s in and a heavy haptic impact.
#include "rally_fixture.h"

using namespace rally_test;

namespace {
// Boots a bare level and puts rackets from the game's template through their public calls,
// stepping game time between checks. Make instantiates a racket under the level root, so it relies
// on SetUp having booted the scene. Failures are read from the fixture's report count and haptics
// from its trace.
struct RacketTest : RallyFixture {
  void SetUp() override {
    RallyFixture::SetUp();
    world.SetSceneList({{"Main", [](engine::Scene& s) { s.CreateRoot("Level"); }}});
    world.Boot(0);
  }
  Racket& Make(Vector3 scale = {1, 1, 1}, bool withTrajectories = false) {
    engine::Node* n = engine::Instantiate(RacketTemplate(), world.activeScene()->FindRoot("Level"));
    n->SetLocalScale(scale);
    auto* racket = n->GetComponent<Racket>();
    // An empty list is enough: the sight sphere test builds its later racket this way, before the
    // first frame runs.
    if (withTrajectories) racket->SetPrizeTrajectorys({});
    return *racket;
  }
};
}  // namespace

TEST_F(RacketTest, DeviationRatioIsTheSignedDistanceOverTheSightRadius) {
  Racket& racket = Make();
  // The radius follows the racket's scale: 0.83 at scale 1 becomes 0.83 * 1.5 = 1.245 with only y
  // enlarged.
  EXPECT_NEAR(Make({1, 1.5f, 1}).GetSightRangeRadius(), 1.245f, 1e-5);
  struct Case {
    Vector3 pos;
    float ratio;
  };
  // The aiming point is at height 2. The size is the distance over 0.83, capped at 1, so 0.415 /
  // 0.83 gives 0.5 while 2 / 0.83 reads as 1.
  const Case cases[] = {
      {{0, 2, 0}, 0},                 // at the aiming point
      {{0, 1.5f, 0}, -0.5f / 0.83f},  // below: negative
      {{0, 2.415f, 0}, 0.5f},         // above: positive
      {{0, 2, 2}, 1},                 // level with it, beyond the sphere
      {{0, 0, 0}, -1},
  };
  for (const Case& c : cases) EXPECT_NEAR(Racket::GetDeviationRatio(&racket, c.pos), c.ratio, 1e-4) << c.pos.y;

  engine::Node* probe = world.CreateNode("Probe");
  // 0.8 above the aiming point lies within the 0.83 radius, 0.9 does not.
  probe->SetPosition({0, 2.8f, 0});
  EXPECT_TRUE(racket.IsInSightSphere(probe));
  probe->SetPosition({0, 2.9f, 0});
  EXPECT_FALSE(racket.IsInSightSphere(probe));

  const int before = Reports();
  EXPECT_EQ(Racket::GetDeviationRatio(nullptr, {0, 3, 0}), 0.f);
  EXPECT_FALSE(racket.IsInSightSphere(nullptr));
  EXPECT_EQ(Reports(), before + 2) << "failures are reported and read as 0 and false";
}

TEST_F(RacketTest, SwingsOnceArrivingAtPointTwoSecondsWithAHeavyImpact) {
  Racket& racket = Make();
  Frames(1);
  int arrived = 0;
  racket.RacketArrived.Subscribe(engine::BindFn<>(this, "arrived", [&] { ++arrived; }));
  BendModifier& bend = *racket.BendModifier;
  EXPECT_EQ(bend.Angle(), kRacketBend);

  racket.BounceTennis();
  racket.BounceTennis();  // a swung racket never swings again
  EXPECT_TRUE(racket.IsBounced());
  // This step ends short of the arrival at 0.2 s and the next one ends at 0.25 s, so the two
  // counts bracket it.
  Seconds(0.15);
  EXPECT_EQ(arrived, 0);
  EXPECT_NE(bend.Angle(), kRacketBend) << "the model whips straight";
  Seconds(0.1);
  EXPECT_EQ(arrived, 1);
  Seconds(0.3);
  EXPECT_EQ(bend.Angle(), 0.f) << "straight after 0.5 s";
  EXPECT_EQ(arrived, 1);
  auto haptics = TraceOf("haptic");
  ASSERT_EQ(haptics.size(), 1u);
  EXPECT_EQ(haptics[0]["preset"], "HeavyImpact");
}

TEST_F(RacketTest, SightSphereOfALaterRacketGrowsInOneAndAHalfSecondsAfterItStartsWorking) {
  Racket& first = Make();
  Racket& later = Make({1, 1, 1}, true);
  Frames(1);
  EXPECT_TRUE(first.SightSphereTrans->activeSelf()) << "the first racket keeps its sphere as authored";
  EXPECT_EQ(first.SightSphereTrans->localScale(), Vector3(1, 1, 1));
  engine::Node& sphere = *later.SightSphereTrans;
  EXPECT_FALSE(sphere.activeSelf());
  EXPECT_EQ(sphere.localScale(), Vector3(0.2f, 0.2f, 0.2f));

  later.SetWorking();
  EXPECT_TRUE(sphere.activeSelf());
  // Sampled at 1.45, 1.85 and 2.25 s after SetWorking: before the 1.5 s delay ends, after growth
  // has begun, and at full size.
  Seconds(1.45);
  EXPECT_EQ(sphere.localScale(), Vector3(0.2f, 0.2f, 0.2f)) << "small until the delay is over";
  Seconds(0.4);
  EXPECT_GT(sphere.localScale().x, 0.2f);
  Seconds(0.4);
  EXPECT_NEAR(sphere.localScale().x, 1, 1e-5);
}
