// The ball: the opening drop, the straight run-out after a flight, the finish contact, and the
// loss with its shown score and explosion.
#include <cmath>

#include "engine/core/time.h"
#include "rally_fixture.h"

using namespace rally_test;

namespace {
struct BallTest : RallyFixture {
  // Level 2 (no tap guide), ready and playing: the ball has started its drop.
  void StartPlaying() {
    StartLevel(2);
    Frames(6);
    Tap();
    ASSERT_EQ(State(), GameState::Playing);
  }
  // Takes the first Lose in the trace. The -1 for a missing state makes a test that compares times
  // fail instead of crash.
  double LoseTime() const {
    for (auto& s : TraceOf("state"))
      if (s["state"] == "Lose") return s["t"].get<double>();
    return -1;
  }
  double PlayingTime() const {
    for (auto& s : TraceOf("state"))
      if (s["state"] == "Playing") return s["t"].get<double>();
    return -1;
  }
};
}  // namespace

TEST_F(BallTest, DropFromHeightFiveTakesTwoSecondsThenTheRoundIsLostWithTwoExplosions) {
  StartPlaying();
  ASSERT_TRUE(RunUntil([&] { return State() == GameState::Over; }, 4));
  // Time moves in whole frames, so the drop may be off by two of them, about 0.033 s.
  EXPECT_NEAR(LoseTime() - PlayingTime(), 2.0, 2 * kFrame);
  EXPECT_EQ(std::vector<std::string>(states.end() - 3, states.end()),
            (std::vector<std::string>{"Lose", "Lost", "Over"}));
  // The ball comes to rest with its centre one radius above the ground.
  EXPECT_NEAR(ball->localPosition().y, Tennis::cRadius, 1e-4);
  EXPECT_EQ(Explosions(), 2) << "one from the loss, one from the drop's end";
  EXPECT_FALSE(ball->activeSelf());
  EXPECT_FALSE(tennis->ModelTrans->activeSelf());
  auto rounds = TraceOf("round");
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_EQ(rounds[0]["result"], "lose");
  EXPECT_EQ(rounds[0]["raw"], 0);
  EXPECT_EQ(Reports(), 0);
}

TEST_F(BallTest, RunOutDescendsOnePointEightFiveAlongTheFlightsLastLine) {
  struct Case {
    Vector3 velocity;
    float length, seconds;
  };
  // The length is 1.85 times the speed over its downward part. At 3.6 with 0.6 of it downward that
  // is 1.85 / 0.6 = 3.0833, which takes 3.0833 / 3.6 = 0.8565 s.
  const Case cases[] = {
      {Vector3(0, -0.6f, 0.8f) * 3.6f, 3.0833f, 0.8565f},  // 1.85 down, about 2.467 forward
      {Vector3(0, -3.6f, 0), 1.85f, 0.5139f},               // straight down
  };
  // Both lengths are checked before anything moves, because the loop below ends once a run-out has
  // lost the round.
  for (const Case& c : cases) EXPECT_NEAR(Tennis::RunOutLength(c.velocity), c.length, 1e-3);

  StartPlaying();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Ends the opening drop first, so that only the run-out moves the ball.
    tennis->StopFall();
    ball->SetLocalPosition({0, 2, 0});
    tennis->EnablePhysics(true, c.velocity);
    const double start = engine::Time::time();
    ASSERT_TRUE(RunUntil([&] { return !tennis->IsRunningOut(); }, 2));
    EXPECT_NEAR(engine::Time::time() - start, c.seconds, 1.5 * kFrame);
    const Vector3 moved = ball->localPosition() - Vector3(0, 2, 0);
    EXPECT_NEAR(glm::length(moved), c.length, 1e-3);
    EXPECT_NEAR(moved.y, -1.85f, 1e-3);
    if (State() != GameState::Playing) break;  // the first run-out already lost the round
  }
  EXPECT_EQ(std::count(states.begin(), states.end(), "Lose"), 1);
}

TEST_F(BallTest, AHitDuringTheRunOutStopsItWithoutALoss) {
  StartPlaying();
  tennis->StopFall();
  // Falling at 2 per second, this run-out would last 1.85 / 2 = 0.925 s, so the stop at 0.2 s
  // comes midway and the 2 s after it would show a late loss.
  tennis->EnablePhysics(true, {0, -2, 2});
  Seconds(0.2);
  tennis->EnablePhysics(false, {});
  Seconds(2);
  EXPECT_EQ(State(), GameState::Playing);
  EXPECT_FALSE(tennis->IsRunningOut());
}

TEST_F(BallTest, ARunOutWithoutADownwardPartLosesAtOnceInsteadOfRunningForever) {
  StartPlaying();
  tennis->StopFall();
  const Vector3 at = ball->localPosition();
  // With no downward part the length would be 1.85 / 0. The checks follow without a frame between,
  // so the loss must be announced within this call.
  tennis->EnablePhysics(true, {0, 0, 3.6f});
  EXPECT_FALSE(std::isfinite(Tennis::RunOutLength({0, 0, 3.6f})));
  EXPECT_FALSE(tennis->IsRunningOut());
  EXPECT_EQ(State(), GameState::Lose);
  EXPECT_TRUE(std::isfinite(at.z) && ball->localPosition() == at) << "the ball is not sent to infinity";
}

TEST_F(BallTest, FirstTouchOfTheFinishSurfaceWinsAndOtherContactsAreIgnored) {
  StartPlaying();
  tennis->StopFall();
  ball->SetLocalPosition({0, 2, 0});
  engine::Node* wall = world.CreateNode("Wall");  // an ordinary solid on the way
  // The path sinks 0.75 per unit forward, so at z 0.8 the ball's centre is at 1.4, just 0.1 above
  // the top of the wall.
  wall->SetPosition({0, 1.2f, 0.8f});
  wall->AddComponent<engine::BoxCollider>()->SetSize({4, 0.2f, 0.2f});
  engine::Node* finish = world.CreateNode("Finish");
  // The layer is what marks this box as the finish; the wall has none set.
  finish->SetLayer(Layer("InvisibleRoad"));
  // The near face is at z 2.25. It must stay short of 2.467, where the run-out would end in a
  // loss.
  finish->SetPosition({0, 0, 2.5f});
  finish->AddComponent<engine::BoxCollider>()->SetSize({10, 10, 0.5f});
  tennis->EnablePhysics(true, Vector3(0, -0.6f, 0.8f) * 3.6f);
  ASSERT_TRUE(RunUntil([&] { return State() != GameState::Playing; }, 2));
  EXPECT_EQ(State(), GameState::Win);
  EXPECT_TRUE(tennis->IsCollisionEntered());
  EXPECT_FALSE(tennis->IsRunningOut()) << "a won ball does not run out into a loss";
  EXPECT_EQ(Explosions(), 1);
  Seconds(2);
  EXPECT_EQ(std::count(states.begin(), states.end(), "Lose"), 0);
  EXPECT_EQ(std::count(states.begin(), states.end(), "Win"), 1);
}
