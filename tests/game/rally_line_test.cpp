// The racket line: laying along the course, the start of a round, taps turned into swings, hits
// tossing the ball on, trimming of rackets left behind, and rounds played to a win or a loss.
#include <cmath>

#include "rally_fixture.h"

using namespace rally_test;

namespace {
struct LineTest : RallyFixture {
  // Taps when the ball has dropped to `y` (the first swing of the round).
  void SwingFirstAt(float y) {
    ASSERT_TRUE(RunUntil([&] { return ball->position().y <= y; }, 5));
    Tap();
  }
  // Taps when the ball is within `left` units of its flight's end, then lets the swing arrive.
  void SwingWithin(float left) {
    ASSERT_TRUE(RunUntil([&] { return flight->GetCursorDistance() >= flight->GetTotalDistance() - left; }, 20));
    Tap();
    Seconds(0.25);
  }
  std::vector<int> HitRackets() const {
    std::vector<int> out;
    for (auto& h : TraceOf("hit")) out.push_back(h["racket"].get<int>());
    return out;
  }
};
}  // namespace

TEST_F(LineTest, RacketCountRoundsHalvesToEven) {
  const std::pair<float, int> cases[] = {{37.5f, 3}, {52.5f, 5}, {100, 8}, {90, 7}, {60, 5}};
  for (auto [length, count] : cases) EXPECT_EQ(Rackets::GetRacketCount(length), count) << length;
}

TEST_F(LineTest, LaysOneRacketPerFrameAlongTheCourseAndAnnouncesReadyAfterTheThird) {
  parts.courseLength = 100;
  StartLevel(2);
  std::vector<std::size_t> counts;
  std::vector<std::string> statesSeen;
  for (int i = 0; i < 9; ++i) {
    Frames(1);
    counts.push_back(rackets->RacketList().size());
    statesSeen.push_back(ToString(State()));
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7, 8, 8}));
  EXPECT_EQ(statesSeen[1], "Restart");
  EXPECT_EQ(statesSeen[2], "Ready") << "Ready once the third racket stands";
  for (std::size_t i = 0; i < 8; ++i) {
    // The last one is asked for at 105, past the curve's end, and stands at the end.
    const float z = std::min(15.f * static_cast<float>(i), 100.f);
    EXPECT_NEAR(RacketAt(i).node().position().z, z, 1e-3) << i;
    EXPECT_EQ(RacketAt(i).PrizeTrajectorys() != nullptr, i > 0) << "every racket but the first has arcs";
  }
  EXPECT_NEAR(pier->position().z, 115, 1e-3) << "the pier stands 15 beyond the course's end";
  EXPECT_EQ(rackets->Working(), &RacketAt(0));
  EXPECT_EQ(rackets->NextRacket(), &RacketAt(1));
}

TEST_F(LineTest, TapInReadyStartsTheDropAndTheNextTapSwingsTheFirstRacketWhereverTheBallIs) {
  StartLevel(2);
  Frames(5);
  ASSERT_EQ(State(), GameState::Ready);
  Tap();
  EXPECT_EQ(State(), GameState::Playing);
  EXPECT_FALSE(RacketAt(0).IsBounced()) << "the starting tap does not swing";
  EXPECT_TRUE(tennis->IsFalling());

  // Far above the sight sphere: the swing happens, but 0.2 s later the ball is not in it.
  SwingFirstAt(4.5f);
  EXPECT_TRUE(RacketAt(0).IsBounced());
  Seconds(0.25);
  EXPECT_FALSE(RacketAt(0).IsBouncesSuccess());
  EXPECT_TRUE(TraceOf("hit").empty());
  Tap();  // a swung racket never swings again
  EXPECT_EQ(TraceOf("haptic").size(), 1u);

  // The drop runs out at the racket's foot and the round is lost.
  Seconds(2);
  EXPECT_EQ(std::vector<std::string>(states.end() - 3, states.end()),
            (std::vector<std::string>{"Lose", "Lost", "Over"}));
  auto rounds = TraceOf("round");
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_EQ(rounds[0]["result"], "lose");
  EXPECT_EQ(rounds[0]["level"], 2);
}

TEST_F(LineTest, HitTossesTheBallToTheNextSightWithAnArcByTheDeviation) {
  StartLevel(2);
  Frames(5);
  Tap();
  SwingFirstAt(2.4f);
  Seconds(0.25);
  ASSERT_TRUE(RacketAt(0).IsBouncesSuccess());
  auto hits = TraceOf("hit");
  ASSERT_EQ(hits.size(), 1u);
  const float ratio = hits[0]["ratio"].get<float>();
  EXPECT_EQ(hits[0]["racket"], 0);
  EXPECT_GT(ratio, -1.f);
  EXPECT_LT(ratio, 1.f);
  EXPECT_NEAR(hits[0]["height"].get<float>(), 5 + 2 * ratio, 1e-4);
  EXPECT_TRUE(flight->IsMoving());
  EXPECT_FALSE(tennis->IsFalling()) << "a flight start stops the drop";
  const Vector3 sight = RacketAt(1).Sight()->node().position();
  EXPECT_NEAR(glm::length(flight->EndPos() - sight), 0, 1e-4);
  EXPECT_EQ(rackets->Working(), &RacketAt(1));
  EXPECT_EQ(rackets->NextRacket(), &RacketAt(2));

  // The flight lands on the next sight: the ball is inside its sphere at the end.
  ASSERT_TRUE(RunUntil([&] { return !flight->IsMoving(); }, 10));
  EXPECT_LT(glm::length(ball->position() - sight), 0.05f);
}

TEST_F(LineTest, DuringAFlightOnlyTheLastTwoUnitsSwing) {
  StartLevel(2);
  Frames(5);
  Tap();
  SwingFirstAt(2.4f);
  Seconds(0.25);
  ASSERT_TRUE(RunUntil([&] { return flight->GetCursorDistance() >= flight->GetTotalDistance() - 3; }, 10));
  Tap();
  EXPECT_FALSE(RacketAt(1).IsBounced()) << "3 units before the end is too early";
  SwingWithin(1.5f);
  EXPECT_TRUE(RacketAt(1).IsBounced());
  EXPECT_EQ(HitRackets(), (std::vector<int>{0, 1}));
}

TEST_F(LineTest, TrimsTheThreeOldestRacketsAtTheFourthHitAndEveryThirdAfter) {
  parts.courseLength = 150;  // 11 rackets
  StartLevel(2);
  Frames(12);
  Tap();
  SwingFirstAt(2.4f);
  Seconds(0.25);
  std::vector<engine::Ref<Racket>> laid(rackets->RacketList().begin(), rackets->RacketList().end());
  std::vector<int> firstIndex{rackets->FirstRacketIndex()};
  std::vector<std::size_t> sizes{rackets->RacketList().size()};
  for (int hit = 2; hit <= 7; ++hit) {
    SwingWithin(1.0f);
    Frames(1);  // destruction takes effect at the end of the frame
    firstIndex.push_back(rackets->FirstRacketIndex());
    sizes.push_back(rackets->RacketList().size());
  }
  EXPECT_EQ(HitRackets(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(firstIndex, (std::vector<int>{0, 0, 0, 3, 3, 3, 6}));
  EXPECT_EQ(sizes, (std::vector<std::size_t>{11, 11, 11, 8, 8, 8, 5}));
  for (int i = 0; i < 11; ++i) EXPECT_EQ(static_cast<bool>(laid[static_cast<std::size_t>(i)]), i >= 6) << i;
  EXPECT_EQ(rackets->RacketList().front().Get(), laid[6].Get()) << "the racket that has just hit stays first";
}

TEST_F(LineTest, ARoundHitAtEveryRacketEndsOnACubeAndIsWon) {
  StartLevel(2);
  Frames(6);
  Tap();
  SwingFirstAt(2.4f);
  Seconds(0.25);
  for (int i = 1; i < 5; ++i) SwingWithin(1.0f);
  EXPECT_EQ(HitRackets(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(rackets->Working(), nullptr) << "after the last toss no racket works";
  ASSERT_TRUE(RunUntil([&] { return State() == GameState::Accomplished; }, 15));
  EXPECT_EQ(std::vector<std::string>(states.end() - 3, states.end()),
            (std::vector<std::string>{"Win", "Won", "Accomplished"}));
  EXPECT_EQ(WinCamera::Instance()->node().parent(), content) << "the win camera went to work at the pier";
  EXPECT_NEAR(MultipleCubes::Instance()->node().localPosition().x, 0, 1e-3) << "the cubes came home";

  auto rounds = TraceOf("round");
  ASSERT_EQ(rounds.size(), 1u);
  const auto& r = rounds[0];
  EXPECT_EQ(r["result"], "win");
  EXPECT_GT(r["platform_total"].get<int>(), 0) << "the final flight laid diamonds";
  EXPECT_EQ(r["percent"].get<int>(),
            Shared::ToPercent(r["raw"], r["road_total"].get<int>() + r["platform_total"].get<int>()));
  EXPECT_EQ(morvik::essential::Score::Singleton().Value(), r["percent"].get<int>());
  EXPECT_EQ(Reports(), 0);
}

TEST_F(LineTest, AFlightWithoutTheNextSwingRunsOutAndTheRoundIsLost) {
  StartLevel(2);
  Frames(5);
  Tap();
  SwingFirstAt(2.4f);
  Seconds(0.25);
  ASSERT_TRUE(RunUntil([&] { return !flight->IsMoving(); }, 10));
  EXPECT_TRUE(tennis->IsRunningOut());
  ASSERT_TRUE(RunUntil([&] { return State() == GameState::Over; }, 5));
  EXPECT_EQ(std::vector<std::string>(states.end() - 3, states.end()),
            (std::vector<std::string>{"Lose", "Lost", "Over"}));
  EXPECT_FALSE(ball->activeSelf()) << "the ball exploded";
  EXPECT_EQ(Explosions(), 1);
  Tap();  // taps after the end do nothing
  EXPECT_EQ(TraceOf("hit").size(), 1u);
}
