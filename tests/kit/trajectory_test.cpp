// Three-point arcs and moves along them, the pose at a distance along a curve, a curve's points,
// and mirror points.
#include <gtest/gtest.h>

#include "kit_fixture.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/curve/curve.h"
#include "engine/curve/curve_cursor.h"
#include "engine/curve/curve_math.h"
#include "engine/sdk/analytics_sdk.h"
#include "kit/motion/curve_utility.h"
#include "kit/motion/trajectory_behaviour.h"
#include "kit/motion/vector3_ex.h"

using engine::CurveControlType;
using engine::Vector3;
using namespace morvik::kit;

namespace {
// Tests how an arc is written into an engine::Curve, how a node is moved along it, and how poses
// and points are read back from a curve. MakeTrajectory supplies the node with its curve, curve
// math and behaviour; Init then fills the curve, and Move needs those points before it can run.
// Moves advance only as the world is stepped, so durations are checked by counting frames of 1/60
// s. Reported errors are read from the calls recorded by the analytics SDK.
struct TrajectoryTest : kit_test::KitWorld {
  TrajectoryBehaviour* MakeTrajectory(Vector3 at = {0, 0, 0}) {
    engine::Node* n = world.CreateNode("Trajectory");
    n->SetPosition(at);
    n->AddComponent<engine::Curve>();
    n->AddComponent<engine::CurveMath>();
    return n->AddComponent<TrajectoryBehaviour>();
  }
  static std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (auto& c : engine::sdk::AnalyticsSdk::Calls())
      if (c.call == "error") out.push_back(c.args[1].get<std::string>());
    return out;
  }
};

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}
}  // namespace

TEST_F(TrajectoryTest, InitBuildsTheArcOverItsTopWithHorizontalHandles) {
  // The top lies the given height above the higher end, and its handles are a quarter of the
  // horizontal span: 10 / 4 = 2.5. Along the span it sits at 0.5 plus or minus half of k, with k =
  // (|dy| / (|dy| + height))^8. In the last case k = (40/41)^8, about 0.82, so the top is at 0.91
  // of the span, x = 7.28, while the handle stays level at 8 / 4 = 2.
  struct Case {
    Vector3 start, end;
    float height;
    Vector3 top, handle;  // handle: the second one; the first is its negative
  } cases[] = {
      {{0, 0, 0}, {0, 0, 10}, 5, {0, 5, 5}, {0, 0, 2.5f}},
      // dy = -2: k = (2/7)^8, t = 0.5 - 0.5 k: a hair towards the higher start.
      {{0, 2, 0}, {0, 0, 10}, 5, {0, 7, 10 * (0.5f - 0.5f * std::pow(2.f / 7, 8.f))}, {0, 0, 2.5f}},
      // A difference many times the height pulls the top well towards the higher end.
      {{0, 0, 0}, {8, 40, 0}, 1, {8 * (0.5f + 0.5f * std::pow(40.f / 41, 8.f)), 41, 0}, {2, 0, 0}},
  };
  const Vector3 at{3, 1, -2};  // points are stored relative to the node
  TrajectoryBehaviour* tb = MakeTrajectory(at);
  ASSERT_EQ(tb->CurveMath(), tb->node().GetComponent<engine::CurveMath>());
  engine::Curve& curve = *tb->node().GetComponent<engine::Curve>();
  for (const auto& c : cases) {
    // The ends go in as world positions, hence the added node position; the expected points below
    // are without it.
    tb->Init(c.start + at, c.end + at, c.height);
    // Init replaces the points of the case before, so the count stays at 3 instead of growing.
    ASSERT_EQ(curve.pointsCount(), 3);
    const auto& s = curve.Point(0);
    const auto& top = curve.Point(1);
    const auto& e = curve.Point(2);
    EXPECT_EQ(s.position, c.start);
    EXPECT_EQ(s.control, CurveControlType::BezierIndependent);
    // With zero handles at both ends, only the handles at the top bend the arc.
    EXPECT_EQ(s.control1, Vector3(0, 0, 0));
    EXPECT_EQ(s.control2, Vector3(0, 0, 0));
    ExpectNear(top.position, c.top, 1e-5f, "top");
    EXPECT_EQ(top.control, CurveControlType::BezierSymmetrical);
    ExpectNear(top.control1, -c.handle, 1e-6f, "first handle");
    ExpectNear(top.control2, c.handle, 1e-6f, "second handle");
    EXPECT_EQ(e.position, c.end);
    EXPECT_EQ(e.control, CurveControlType::BezierIndependent);
    EXPECT_EQ(e.control1, Vector3(0, 0, 0));
    EXPECT_EQ(e.control2, Vector3(0, 0, 0));
  }
  EXPECT_NEAR(curve.Point(1).position.z, 0, 1e-6);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TrajectoryTest, HeightThatIsNotPositiveIsReportedAndTheArcIsStillBuilt) {
  TrajectoryBehaviour* tb = MakeTrajectory();
  tb->Init({0, 0, 0}, {0, 0, 10}, 0);
  ASSERT_EQ(tb->node().GetComponent<engine::Curve>()->pointsCount(), 3);
  // Level ends with height 0 would turn |dy| / (|dy| + height) into 0 / 0. The top must still come
  // out finite, at the midpoint of the flat line.
  EXPECT_EQ(tb->node().GetComponent<engine::Curve>()->Point(1).position, Vector3(0, 0, 5));
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "Analytics AssertionException: Assertion failure. Value was False. Expected: True."}));
}

TEST_F(TrajectoryTest, MoveFromARatioLastsTheRemainingLengthAtTheSpeed) {
  TrajectoryBehaviour* tb = MakeTrajectory();
  auto* curve = tb->node().GetComponent<engine::Curve>();
  curve->AddPoint({{0, 0, 0}});
  curve->AddPoint({{0, 0, 20}});
  engine::Node* ball = world.CreateNode("Ball");
  int completed = 0;
  EXPECT_EQ(tb->MoveByCursorReturn(), nullptr);
  tb->Move(ball, 6, [&] { ++completed; }, 0.35f);
  ASSERT_NE(tb->MoveByCursorReturn(), nullptr);
  // The ratio 0.35 starts the ball at 7 of 20, leaving 13 units at 6 per second. That is 130
  // frames, so the callback must be silent after 129 and fire on the next.
  EXPECT_NEAR(tb->MoveByCursorReturn()->MoveTweener.Duration(), 13.0 / 6, 1e-5);
  Frames(129);
  EXPECT_EQ(completed, 0);
  Frames(1);
  EXPECT_EQ(completed, 1);
  EXPECT_NEAR(ball->position().z, 20, 1e-4);
}

TEST_F(TrajectoryTest, BallTravelsTheArcFromStartToEndAndStopsOnRequest) {
  TrajectoryBehaviour* tb = MakeTrajectory();
  tb->Init({0, 1, 0}, {0, 1, 15}, 4);
  engine::Node* ball = world.CreateNode("Ball");
  int completed = 0;
  tb->Move(ball, 6, [&] { ++completed; }, 0);
  // The straight distance between the ends is 15, so an arc over a top must be longer.
  float length = tb->CurveMath()->TotalLength();
  EXPECT_GT(length, 15);
  // Length / 6 is the duration in seconds; times 60 and halved it gives the frames to the middle
  // of the arc, where the top is at y = 1 + 4 = 5.
  Frames(static_cast<int>(std::ceil(length / 6 * 60 / 2)));
  EXPECT_GT(ball->position().y, 4);  // near the top
  tb->StopMove();
  Vector3 at = ball->position();
  // Stopping must not count as completing: five more seconds bring neither the callback nor any
  // movement.
  Frames(300);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(ball->position(), at);
  EXPECT_NE(tb->MoveByCursorReturn(), nullptr);  // the stopped record is kept
  // The cursor component is removed from the node by the stop, although the record of the move
  // remains.
  EXPECT_EQ(tb->node().GetComponent<engine::CurveCursor>(), nullptr);

  tb->Move(ball, 6, [&] { ++completed; }, 0);
  // The extra frame leaves room for rounding in the summed frame times. The count then reaches 1,
  // not 2, because the stopped move never completed.
  Frames(static_cast<int>(std::ceil(length / 6 * 60)) + 1);
  EXPECT_EQ(completed, 1);
  ExpectNear(ball->position(), {0, 1, 15}, 1e-4f, "end");
}

TEST_F(TrajectoryTest, MoveWithoutPositiveSpeedIsReportedAndNothingMoves) {
  TrajectoryBehaviour* tb = MakeTrajectory();
  tb->Init({0, 0, 0}, {0, 0, 10}, 3);
  engine::Node* ball = world.CreateNode("Ball");
  // A speed of 0 would give no finite duration, so the move is refused before a record is created.
  tb->Move(ball, 0, [] {}, 0);
  Frames(10);
  EXPECT_EQ(tb->MoveByCursorReturn(), nullptr);
  EXPECT_EQ(ball->position(), Vector3(0, 0, 0));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("speed must be positive"), std::string::npos);
}

TEST_F(TrajectoryTest, PoseAtADistanceLooksAlongTheCurveTurnedByTheOffset) {
  engine::Node* n = world.CreateNode("Curve");
  auto* curve = n->AddComponent<engine::Curve>();
  curve->AddPoint({{0, 0, 0}});
  curve->AddPoint({{10, 0, 0}});
  auto* math = n->AddComponent<engine::CurveMath>();

  engine::Quaternion r;
  Vector3 p = CurveUtility::CalcPositionAndRotation(math, 5, r, {0, 0, 0});
  ExpectNear(p, {5, 0, 0}, 1e-5f, "position");
  // Forward is +Z in the node's own axes; on this line it has to point along +X.
  ExpectNear(r * Vector3(0, 0, 1), {1, 0, 0}, 1e-5f, "forward along the curve");
  // The offset is added to the curve's direction: 90 degrees about Y turns +X on to -Z.
  CurveUtility::CalcPositionAndRotation(math, 5, r, {0, 90, 0});
  ExpectNear(r * Vector3(0, 0, 1), {0, 0, -1}, 1e-5f, "turned in the curve's frame");

  for (float bad : {-1.f, std::numeric_limits<float>::quiet_NaN()}) {
    // Starting from some other rotation proves that a bad distance resets r to identity and
    // doesn't just leave it alone.
    r = engine::math::Euler(10, 20, 30);
    EXPECT_EQ(CurveUtility::CalcPositionAndRotation(math, bad, r, {}), Vector3(0, 0, 0));
    EXPECT_EQ(r, engine::math::Identity());
  }
  EXPECT_EQ(CurveUtility::CalcPositionAndRotation(nullptr, 1, r, {}), Vector3(0, 0, 0));
  EXPECT_EQ(r, engine::math::Identity());
}

TEST_F(TrajectoryTest, CurvePointsRepeatTheFirstOnlyWhenClosed) {
  engine::Node* n = world.CreateNode("Curve");
  auto* curve = n->AddComponent<engine::Curve>();
  engine::CurvePoint a{{0, 0, 0}}, b{{1, 0, 0}}, c{{1, 0, 1}};
  EXPECT_TRUE(CurveUtility::GetCurvePoints(curve).empty());
  // Closing an empty curve adds nothing, since there is no first point to repeat.
  curve->SetClosed(true);
  EXPECT_TRUE(CurveUtility::GetCurvePoints(curve).empty());
  curve->SetPoints({a, b, c});
  EXPECT_EQ(CurveUtility::GetCurvePoints(curve), (std::vector<engine::CurvePoint>{a, b, c, a}));
  curve->SetClosed(false);
  EXPECT_EQ(CurveUtility::GetCurvePoints(curve), (std::vector<engine::CurvePoint>{a, b, c}));
  EXPECT_TRUE(CurveUtility::GetCurvePoints(nullptr).empty());
}

TEST(MirrorPointTest, ReflectsInThePlane) {
  // The plane holds the z axis and the diagonal (1, 1, 0), so mirroring in it swaps x and y.
  const Plane tilted = Plane::Through({0, 0, 0}, {1, 1, 0}, {0, 0, 1});
  // The second constructor argument is the plane's distance along its normal: for y = 1, a point
  // at y = 3 goes to 2 * 1 - 3 = -1. Three points on one line define no plane, and the point comes
  // back unchanged. A normal of length 2 has to be scaled to 1 first; used as it is, the last case
  // would give z = 1 - 2 * 4 = -7 instead of -1.
  struct Case {
    Vector3 point;
    Plane plane;
    Vector3 expected;
  } cases[] = {
      {{0, 3, 0}, Plane({0, 1, 0}, 1), {0, -1, 0}},
      {{4, 1, 7}, Plane({0, 1, 0}, 1), {4, 1, 7}},                       // on the plane
      {{2, 5, 1}, Plane::Through({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), {2, 5, 1}},  // zero normal
      {{2, 0, 3}, tilted, {0, 2, 3}},                                     // the plane x = y
      {{1, 1, 1}, Plane({0, 0, -2}, 0), {1, 1, -1}},                      // normal normalised
  };
  for (const auto& c : cases) ExpectNear(Vector3Ex::GetMirrorPoint(c.point, c.plane), c.expected, 1e-5f, "mirror");
}
