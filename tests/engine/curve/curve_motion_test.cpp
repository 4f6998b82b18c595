// Moving along curves: the cursor, the position and rotation followers, the traveller and the
// polyline's update requests, driven through real frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/curve/curve.h"
#include "engine/curve/curve_cursor.h"
#include "engine/curve/curve_math.h"
#include "engine/curve/curve_polyline.h"
#include "engine/curve/curve_traveller.h"

using namespace engine;

namespace {

constexpr float kFrame = 1 / 60.f;

// Compares each axis separately. A tolerance of 0 demands exact equality, for poses that must not
// have been touched.
void ExpectNear(Vector3 actual, Vector3 expected, float tol, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, tol) << what;
  EXPECT_NEAR(actual.y, expected.y, tol) << what;
  EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// Boots an empty scene and adds the nodes afterwards. The curve gets no points here, so each test
// chooses a shape before it measures anything.
struct CurveMotionTest : ::testing::Test {
  World world;
  Node* curveNode = nullptr;
  Curve* curve = nullptr;
  CurveMath* math = nullptr;
  Node* ball = nullptr;

  void SetUp() override {
    world.SetSceneList({{"Main", [](Scene&) {}}});
    world.Boot(0);
    curveNode = world.CreateNode("Curve");
    curve = curveNode->AddComponent<Curve>();
    math = curveNode->AddComponent<CurveMath>();
    ball = world.CreateNode("Ball");
  }
  // Ten units along +x, then five along +z.
  void MakeCorner() { curve->SetPoints({{{0, 0, 0}}, {{10, 0, 0}}, {{10, 0, 5}}}); }
  // Ten units along +z.
  void MakeStraight() { curve->SetPoints({{{0, 0, 0}}, {{0, 0, 10}}}); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
};

}  // namespace

TEST_F(CurveMotionTest, CursorDistanceAndRatioClampToTheCurve) {
  MakeCorner();
  auto* cursor = curveNode->AddComponent<CurveCursor>();
  // The corner is 10 + 5 = 15 units long, so half of it is 7.5, still on the first leg.
  cursor->SetDistanceRatio(0.5f);
  EXPECT_NEAR(cursor->distance(), 7.5f, 1e-4f);
  ExpectNear(cursor->CalculatePosition(), {7.5f, 0, 0}, 1e-3f);
  ExpectNear(cursor->CalculateTangent(), {1, 0, 0}, 1e-4f);
  cursor->SetDistance(-3);
  EXPECT_EQ(cursor->distance(), 0);
  // 1.7 of 15 would be 25.5, which is held to the full length of 15.
  cursor->SetDistanceRatio(1.7f);  // an overshooting ease
  EXPECT_NEAR(cursor->distance(), 15, 1e-4f);
  EXPECT_NEAR(cursor->distanceRatio(), 1, 1e-6f);
  // With no points the length is zero, and the ratio must come out as 0 instead of a division by
  // zero.
  curve->ClearPoints();
  EXPECT_EQ(cursor->distanceRatio(), 0) << "no length, no ratio";
}

TEST_F(CurveMotionTest, FollowersCarryTheirTargetEveryFrame) {
  MakeCorner();
  auto* cursor = curveNode->AddComponent<CurveCursor>();
  auto* translate = curveNode->AddComponent<CursorPositionFollower>();
  auto* rotate = curveNode->AddComponent<CursorRotationFollower>();
  translate->SetCursor(cursor);
  translate->SetTarget(ball);
  translate->offset = {0, 1, 0};
  rotate->SetCursor(cursor);
  rotate->SetTarget(ball);

  cursor->SetDistance(5);
  Frames(1);
  ExpectNear(ball->position(), {5, 1, 0}, 1e-3f, "on the first leg");
  ExpectNear(ball->forward(), {1, 0, 0}, 1e-4f, "facing along the first leg");
  ExpectNear(ball->up(), {0, 1, 0}, 1e-4f);

  // 12 units are the whole first leg and 2 along +z. The offset adds 1 to y.
  cursor->SetDistance(12);
  Frames(1);
  ExpectNear(ball->position(), {10, 1, 2}, 1e-3f, "on the second leg");
  ExpectNear(ball->forward(), {0, 0, 1}, 1e-4f, "facing along the second leg");

  // On the second leg the curve faces +z, so 90 degrees about y turns the ball's forward to +x.
  rotate->offsetAngles = {0, 90, 0};  // a quarter turn in the curve's frame
  Frames(1);
  ExpectNear(ball->forward(), {1, 0, 0}, 1e-4f, "turned by the offset");

  // Destruction happens at the end of a frame, so one frame passes before the ball is moved by
  // hand. Without it the cursor could still be there to carry the ball away from the origin.
  world.Destroy(cursor);
  Frames(1);
  cursor = nullptr;
  ball->SetPosition({0, 0, 0});
  Frames(1);
  ExpectNear(ball->position(), {0, 0, 0}, 0, "a follower without its cursor leaves the target alone");
}

TEST_F(CurveMotionTest, FollowerMovesItsOwnNodeButNeverTheCurveItself) {
  MakeCorner();
  auto* cursor = curveNode->AddComponent<CurveCursor>();
  cursor->SetDistance(10);
  // No target is set on either follower here, so each one falls back to the node it sits on.
  auto* own = ball->AddComponent<CursorPositionFollower>();
  own->SetCursor(cursor);
  auto* onCurve = curveNode->AddComponent<CursorPositionFollower>();  // target: the curve's node
  // Several frames make a chase visible: the cursor's point lies 10 units from the curve's node,
  // so a node that followed it would move further away every frame.
  Frames(3);
  ExpectNear(ball->position(), {10, 0, 0}, 1e-3f, "its own node follows");
  ExpectNear(curveNode->position(), {0, 0, 0}, 0, "the curve does not chase itself");
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "carries its own curve"));
  (void)onCurve;
}

TEST_F(CurveMotionTest, TravellerStopsAtTheEndAndReportsItOnce) {
  MakeStraight();
  auto* traveller = curveNode->AddComponent<CurveTraveller>();
  traveller->SetObjectToMove(ball);
  traveller->SetRotate(true);
  traveller->SetSpeed(6);
  int reached = 0;
  traveller->ReachedEnd.Subscribe(BindFn<>(traveller, "count", [&] { ++reached; }));

  Frames(60);  // one second of game time
  EXPECT_NEAR(traveller->distance(), 6, 1e-3f);
  ExpectNear(ball->position(), {0, 0, 6}, 1e-3f);
  ExpectNear(ball->forward(), {0, 0, 1}, 1e-4f);
  EXPECT_EQ(reached, 0);

  // Another second would bring the traveller to 12, so it has to stop at 10. The frames left after
  // arrival show that standing at the end does not raise the event again.
  Frames(60);
  EXPECT_NEAR(traveller->distance(), 10, 1e-6f);
  ExpectNear(ball->position(), {0, 0, 10}, 1e-4f);
  EXPECT_EQ(reached, 1) << "raised once, on arrival";

  // One unit from the end at 6 units per second takes about 10 frames, so 30 are enough to arrive
  // and then rest there.
  traveller->SetDistance(9);
  Frames(30);
  EXPECT_EQ(reached, 2) << "a new arrival after being moved back";
}

TEST_F(CurveMotionTest, TravellerCyclesAndPingPongs) {
  MakeStraight();
  // Holds the expected distance and speed. Cycle wraps 12 to 12 - 10 = 2 and keeps its speed.
  // PingPong turns back at the end, 10 - 2 = 8, and its speed changes sign.
  struct Case {
    CurveOverflow overflow;
    float distance, speed;
  };
  // 2 s at 6 units per second on a curve of 10: 12 units, one end passed.
  for (auto c : {Case{CurveOverflow::Cycle, 2, 6}, Case{CurveOverflow::PingPong, 8, -6}}) {
    auto* traveller = curveNode->AddComponent<CurveTraveller>();
    traveller->SetObjectToMove(ball);
    traveller->SetOverflow(c.overflow);
    traveller->SetSpeed(6);
    int reached = 0;
    traveller->ReachedEnd.Subscribe(BindFn<>(traveller, "count", [&] { ++reached; }));
    Frames(120);
    EXPECT_NEAR(traveller->distance(), c.distance, 1e-3f);
    EXPECT_EQ(traveller->speed(), c.speed);
    EXPECT_EQ(reached, 1);
    // The frame after this lets the destruction finish while the counter captured by the handler
    // is still in scope, and before the next case puts a new traveller on the same ball.
    world.Destroy(traveller);
    Frames(1);
  }
}

TEST_F(CurveMotionTest, PolylineRequestsOneUpdatePerFrameOfChanges) {
  MakeCorner();
  auto* polyline = curveNode->AddComponent<CurvePolyline>();
  int requests = 0;
  // Subscribed before any frame runs, so the request of the first frame is counted too.
  polyline->UpdateRequested.Subscribe(BindFn<>(polyline, "count", [&] { ++requests; }));
  Frames(1);
  EXPECT_EQ(requests, 1) << "the first frame";
  Frames(2);
  EXPECT_EQ(requests, 1) << "nothing changed";
  curve->SetPositionLocal(2, {10, 0, 6});
  curve->SetPositionLocal(1, {10, 0, 1});
  Frames(1);
  EXPECT_EQ(requests, 2) << "two edits, one request";
  // No point is edited here. The world positions still change with the node, so a request is due.
  curveNode->SetPosition({0, 3, 0});
  Frames(1);
  EXPECT_EQ(requests, 3) << "the node moved";

  auto positions = polyline->PositionsWorld();
  ASSERT_EQ(static_cast<int>(positions.size()), math->SampleCount());
  // World positions include the node's move: the first point rises to y = 3, and the last, edited
  // to (10, 0, 6), becomes (10, 3, 6).
  ExpectNear(positions.front(), {0, 3, 0}, 1e-5f);
  ExpectNear(positions.back(), {10, 3, 6}, 1e-5f);
}

// Each case changes one thing the follower depends on and expects a new pose after a frame. A
// second apply with nothing changed must then leave the target's transform version alone.
TEST_F(CurveMotionTest, AFollowerWritesAgainOnlyOnceSomethingItReadsHasChanged) {
  MakeCorner();
  Node* holder = world.CreateNode("Holder");
  ball->SetParent(holder, false);
  auto* cursor = curveNode->AddComponent<CurveCursor>();
  auto* translate = curveNode->AddComponent<CursorPositionFollower>();
  translate->SetCursor(cursor);
  translate->SetTarget(ball);
  translate->offset = {0, 1, 0};
  cursor->SetDistance(5);
  Node* otherCurveNode = world.CreateNode("OtherCurve");
  // Runs 20 units up the y axis from -4, so distance 12 on it is y = 8.
  otherCurveNode->AddComponent<Curve>()->SetPoints({{{0, -4, 0}}, {{0, 16, 0}}});
  auto* otherMath = otherCurveNode->AddComponent<CurveMath>();

  struct Case {
    const char* what;
    std::function<void()> change;
    Vector3 expected;
  };
  // The cases build on each other, so their order matters. From the second on the cursor stays at
  // distance 12: with the curve's node at z = 3, the straight curve gives z = 12 + 3 = 15. The
  // last case leaves that node behind, and y = 8 plus the offset of 2 gives (0, 10, 0). Moving or
  // turning the parent must not change the world position expected.
  const std::vector<Case> cases = {
      {"nothing", [] {}, {5, 1, 0}},
      {"the cursor moved on", [&] { cursor->SetDistance(12); }, {10, 1, 2}},
      {"the curve's node moved", [&] { curveNode->SetPosition({0, 0, 3}); }, {10, 1, 5}},
      {"the curve reshaped", [&] { curve->SetPoints({{{0, 0, 0}}, {{0, 0, 20}}}); }, {0, 1, 15}},
      {"the offset changed", [&] { translate->offset = {0, 2, 0}; }, {0, 2, 15}},
      {"other code moved the target", [&] { ball->SetPosition({7, 7, 7}); }, {0, 2, 15}},
      {"the target's parent moved", [&] { holder->SetPosition({1, 0, 0}); }, {0, 2, 15}},
      {"the target's parent turned", [&] { holder->SetRotation(math::Euler(0, 90, 0)); }, {0, 2, 15}},
      {"the cursor measures on another curve", [&] { cursor->SetMath(otherMath); }, {0, 10, 0}},
  };
  for (const Case& c : cases) {
    c.change();
    Frames(1);
    ExpectNear(ball->position(), c.expected, 1e-3f, c.what);
    // Comparing positions alone would miss a repeated write of the same pose, but the version
    // shows it.
    const uint64_t version = ball->transformVersion();
    translate->Apply();  // nothing it reads has changed since the frame's own apply
    EXPECT_EQ(ball->transformVersion(), version) << c.what << ": the same pose is not written again";
    ExpectNear(ball->position(), c.expected, 1e-3f, c.what);
  }
}
