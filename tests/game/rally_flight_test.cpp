// The ball's flight: arcs by deviation at 6 units per second, the run-out at their end, the
// concave dip, the turnout and the rail switch, and the diamonds of the final flight.
#include <cmath>

#include "engine/core/time.h"
#include "rally_fixture.h"

using namespace rally_test;

namespace {
// Flies the ball by hand and checks its path against the curve it follows. StartHolding brings a
// real level to Playing and takes the ball off its drop, and each test then calls MoveOnTrajectory
// and advances frames. CurveTopY and ArcAt read the curve of the current flight, so they mean
// something only once a flight has been set up. MakeArc adds prize arcs for the turnout, which
// compares the flight's height with that of a diamond arc. A new flight needs the old one ended or
// stopped first, since a start during a flight is ignored.
struct FlightTest : RallyFixture {
  // A playing level with the ball taken off its drop at (0, 2, 0), ready to be flown by hand.
  void StartHolding() {
    // Level 2 keeps the tap guide of the first level from pausing the game in the middle of a
    // flight.
    StartLevel(2);
    Frames(6);
    Tap();
    // A failed ASSERT here leaves only this helper, not the calling test, which would go on with a
    // ball in the wrong state.
    ASSERT_EQ(State(), GameState::Playing);
    // The drop must end before the ball is placed, or it would go on moving the ball away from the
    // start point.
    tennis->StopFall();
    ball->SetLocalPosition({0, 2, 0});
  }
  float CurveTopY() const {
    auto* math = flight->TrajectoryBehaviour->CurveMath();
    float top = -1e9f;
    // 201 samples include both ends and, at i = 100, the exact middle, where an arc between level
    // ends is highest.
    for (int i = 0; i <= 200; ++i) top = std::max(top, math->CalcPositionByDistanceRatio(i / 200.f).y);
    return top;
  }
  Vector3 ArcAt(float distance) const {
    return flight->TrajectoryBehaviour->CurveMath()->CalcPositionByDistance(distance);
  }
  // Init takes the ends first and the type and ratio last, the reverse of this helper's order. The
  // arc hangs under content like the level's own objects.
  PrizeTrajectory& MakeArc(PrizeTrajectoryType type, float ratio, Vector3 start, Vector3 end) {
    engine::Node* n = engine::Instantiate(AssetTree::Singleton()->PrizeTrajectoryTemplate, content);
    auto* arc = n->GetComponent<PrizeTrajectory>();
    arc->Init(start, end, type, ratio);
    return *arc;
  }
};
}  // namespace

TEST_F(FlightTest, ArcHeightFollowsTheDeviationAndTheFlightTakesLengthOverSix) {
  StartHolding();
  // The height is 5 + 2 * ratio, so -1 gives 3, 0 gives 5 and 1 gives 7.
  const std::pair<float, float> cases[] = {{-1, 3}, {0, 5}, {1, 7}};
  for (auto [ratio, height] : cases) {
    ball->SetLocalPosition({0, 2, 0});
    flight->MoveOnTrajectory({0, 3, 15}, ratio);
    EXPECT_FLOAT_EQ(flight->Height(), height);
    // The ends lie at y = 2 and y = 3, so the height counts from 3: ratio 0 puts the top at 3 + 5
    // = 8.
    EXPECT_NEAR(CurveTopY(), 3 + height, 1e-3) << "the top lies the height above the higher end";
    flight->MoveOnTrajectory({0, 3, 30}, ratio);  // ignored while a flight is under way
    EXPECT_EQ(flight->EndPos(), Vector3(0, 3, 15));
    flight->StopMove();
    EXPECT_FALSE(flight->IsMoving());
    // A stopped flight reads as flown to its end, although the ball never got there.
    EXPECT_FLOAT_EQ(flight->GetCursorDistance(), flight->GetTotalDistance());
  }

  ball->SetLocalPosition({0, 2, 0});
  flight->MoveOnTrajectory({0, 2, 15}, 0);
  EXPECT_EQ(flight->GetCursorDistance(), 0.f);
  EXPECT_NEAR(flight->GetDuration(), flight->GetTotalDistance() / 6, 1e-5);
  const double start = engine::Time::time();
  ASSERT_TRUE(RunUntil([&] { return !flight->IsMoving(); }, 10));
  // The end is noticed only on a frame boundary, hence a tolerance of one and a half frames.
  EXPECT_NEAR(engine::Time::time() - start, flight->GetDuration(), 1.5 * kFrame);
  EXPECT_NEAR(glm::length(ball->position() - Vector3(0, 2, 15)), 0, 1e-3);

  // The run-out continues the arc's last line at 3.6 units per second.
  ASSERT_TRUE(tennis->IsRunningOut());
  // The run-out is measured between two points of the ball: 0.25 s at 3.6 units per second is 0.9
  // units.
  const Vector3 a = ball->position();
  Seconds(0.25);
  const Vector3 b = ball->position();
  EXPECT_NEAR(glm::length(b - a) / 0.25f, 3.6f, 0.1f);
  EXPECT_LT(b.y, a.y);
  EXPECT_GT(b.z, a.z);
}

TEST_F(FlightTest, ConcaveDipMirrorsTheArcsMiddleThenResumesFromItsFarEnd) {
  StartHolding();
  flight->MoveOnTrajectory({0, 2, 20}, 0);
  const float total = flight->GetTotalDistance();
  ASSERT_TRUE(RunUntil([&] { return flight->GetCursorDistance() >= 4; }, 3));
  // The cursor moves in steps of a frame and lands somewhat past 4, so the real value is read and
  // the far end is worked out from it. With a total of 24 and a cursor of 4.1, the dip spans 4.1
  // to 19.9.
  const float min = flight->GetCursorDistance();
  const float max = total - min;
  flight->Concave();
  EXPECT_TRUE(flight->IsConcaved());
  EXPECT_TRUE(flight->IsMoving()) << "a dip still counts as flying";
  const double start = engine::Time::time();

  // Halfway through the dip the ball is as far below the chord as the arc is above it.
  Seconds((max - min) / 6 / 2);
  const float chordY = ArcAt(min).y;
  // Both ends of the flight are at y = 2, so the chord between min and max is level. The dip's
  // lowest point is chordY - (top - chordY): with the top at 7 and the chord at 5 it is 3.
  EXPECT_NEAR(ball->position().y, 2 * chordY - ArcAt(total / 2).y, 0.15f);
  flight->Concave();  // one dip at a time

  ASSERT_TRUE(RunUntil([&] { return !flight->IsConcaved(); }, 5));
  // The dip covers the same stretch at the same 6 units per second as the arc would. A second
  // Concave that restarted the dip would make it last longer and fail here.
  EXPECT_NEAR(engine::Time::time() - start, (max - min) / 6, 2 * kFrame);
  Frames(1);
  EXPECT_NEAR(flight->GetCursorDistance(), max, 0.15f) << "resumed at the mirror's far end";
  EXPECT_TRUE(flight->IsMoving());
  ASSERT_TRUE(RunUntil([&] { return !flight->IsMoving(); }, 5));
  EXPECT_NEAR(glm::length(ball->position() - Vector3(0, 2, 20)), 0, 1e-3);
}

TEST_F(FlightTest, ConcaveWithoutARunningFlightIsReportedAndLeavesTheDipPossible) {
  StartHolding();
  const int before = Reports();
  flight->Concave();
  EXPECT_EQ(Reports(), before + 1);
  EXPECT_FALSE(flight->IsConcaved()) << "a failed dip must not block every later one";
}

TEST_F(FlightTest, TurnoutOnlyWhenTheDiamondArcIsClearlyHigherOrLowerThenTheSwitchJoinsIt) {
  StartHolding();
  Turnout& turnout = *Turnout::Instance();
  const Vector3 parked = turnout.node().position();
  // The comparison is with the flight under way, not with this star: its own height would be 4,
  // while the flight at ratio 0 has height 5.
  PrizeTrajectory& star = MakeArc(PrizeTrajectoryType::MorningStar, -0.5f, {0, 2, 0}, {0, 2, 15});
  PrizeTrajectory& close = MakeArc(PrizeTrajectoryType::Diamond, 0.5f, {0, 2, 0}, {0, 2, 15});
  PrizeTrajectoryList closePair{&star, &close};
  flight->MoveOnTrajectory({0, 2, 15}, 0);
  flight->LazyCreateTurnout(&closePair);
  // 0.3 s is past the moment of placing, so a turnout still parked was refused and not merely
  // late.
  Seconds(0.3);
  EXPECT_EQ(turnout.node().position(), parked) << "heights 5 and 6: no turnout";

  // Without this stop the next MoveOnTrajectory would be ignored.
  flight->StopMove();
  ball->SetLocalPosition({0, 2, 0});
  PrizeTrajectory& high = MakeArc(PrizeTrajectoryType::Diamond, 0.75f, {0, 2.4f, 0}, {0, 2, 15});
  // The list is handed over by address and the placing comes 0.2 s later, so the list stays in
  // scope until the test ends.
  PrizeTrajectoryList pair{&star, &high};
  flight->MoveOnTrajectory({0, 2, 15}, 0);
  flight->LazyCreateTurnout(&pair);
  Seconds(0.1);
  EXPECT_EQ(turnout.node().position(), parked) << "placed 0.2 s after the flight starts";
  Seconds(0.15);
  const Vector3 at = ArcAt(0.35f * flight->GetTotalDistance());
  EXPECT_NEAR(glm::length(turnout.node().position() - at), 0, 1e-3) << "heights 5 and 6.5: at 35 % of the arc";

  ASSERT_TRUE(RunUntil([&] { return flight->CanTurnout(); }, 3));
  flight->SwitchRail();
  EXPECT_TRUE(flight->IsMoving());
  // The turnout keeps this point in the space of content, while the ball is compared in world
  // space.
  const Vector3 target = content->TransformPoint(turnout.LocalDiamondRatioPos);
  ASSERT_TRUE(RunUntil([&] { return glm::length(ball->position() - target) < 1e-3f; }, 3));
  const double arrived = engine::Time::time();
  ASSERT_TRUE(RunUntil([&] { return flight->EndPos() == high.GetPos(1); }, 1));
  EXPECT_NEAR(engine::Time::time() - arrived, 0.1, 1.5 * kFrame) << "0.1 s on the diamond arc's point first";
  EXPECT_FLOAT_EQ(flight->Height(), 6.5f);
  // The total is now the diamond arc's, and the flight goes on from the same 35 % at which it left
  // the first arc.
  EXPECT_NEAR(flight->GetCursorDistance(), 0.35f * flight->GetTotalDistance(), 0.15f);
  EXPECT_NEAR(glm::length(ball->position() - high.GetPos(0.35f)), 0, 0.15f) << "now on the diamond arc";
}

TEST_F(FlightTest, FinalFlightLaysItsDiamondsOnePerFrameAndReusesThemNextTime) {
  StartHolding();
  const int platformBefore = shared->TotalScoreOnPlatform();
  flight->MoveOnTrajectory({0, 2, 10.5f}, 0);
  const float length = flight->GetTotalDistance();
  // Diamonds stand one unit apart from distance 2 up to 2 before the end. A length of 14.6 gives
  // floor(10.6) + 1 = 11, at distances 2 to 12.
  const int expected = static_cast<int>(std::floor(length - 4)) + 1;
  flight->LazyShowDiamondsOnPlatforms(0.5f);
  Seconds(0.15);
  EXPECT_TRUE(flight->Diamonds().empty()) << "laid from 0.2 s on";
  std::vector<std::size_t> laid;
  // The ten extra frames cover what is left of the 0.2 s wait and would show any diamond laid
  // beyond the expected count.
  for (int i = 0; i < expected + 10; ++i) {
    Frames(1);
    if (!flight->Diamonds().empty()) laid.push_back(flight->Diamonds().size());
  }
  ASSERT_FALSE(laid.empty());
  // The sizes are unsigned, so a shrinking list would wrap to a huge difference and fail as well.
  for (std::size_t i = 0; i + 1 < laid.size(); ++i) EXPECT_LE(laid[i + 1] - laid[i], 1u) << "one per frame";
  EXPECT_EQ(laid.front(), 1u);
  EXPECT_EQ(laid.back(), static_cast<std::size_t>(expected));
  // Each diamond adds 10 to the score on offer on the platform.
  EXPECT_EQ(shared->TotalScoreOnPlatform() - platformBefore, 10 * expected);
  for (int i = 0; i < expected; ++i) {
    PrizeDiamond& d = *flight->Diamonds()[static_cast<std::size_t>(i)];
    EXPECT_FLOAT_EQ(d.ScoreRatio, 0.5f);
    EXPECT_FLOAT_EQ(d.Distance(), static_cast<float>(i + 2));
    EXPECT_EQ(d.node().parent(), content);
  }

  std::vector<PrizeDiamond*> first;
  // The raw pointers are kept to prove identity later: equal counts alone would not tell reused
  // diamonds from new ones.
  for (auto& d : flight->Diamonds()) first.push_back(d.Get());
  flight->StopMove();
  flight->MoveOnTrajectory({0, 2, 10.5f}, 0);
  flight->LazyShowDiamondsOnPlatforms(0.9f);
  for (auto* d : first) EXPECT_FALSE(d->node().activeSelf()) << "taken back at once";
  Seconds(0.5);
  ASSERT_EQ(flight->Diamonds().size(), first.size()) << "the same diamonds, no new ones";
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(flight->Diamonds()[i].Get(), first[i]);
    EXPECT_TRUE(first[i]->node().activeSelf());
    // A reused diamond must take the new ratio, not keep the 0.5 of its first flight.
    EXPECT_FLOAT_EQ(first[i]->ScoreRatio, 0.9f);
  }
}
