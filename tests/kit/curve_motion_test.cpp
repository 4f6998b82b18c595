// Moving nodes along curves: cursor moves at a given speed, their stop and completion, failures,
// and speed moves that fade in, follow the slope and fade out.
#include <gtest/gtest.h>

#include "kit_fixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/curve/curve.h"
#include "engine/curve/curve_cursor.h"
#include "engine/curve/curve_math.h"
#include "engine/curve/curve_traveller.h"
#include "engine/sdk/analytics_sdk.h"
#include "engine/tween/tween.h"
#include "kit/motion/curve_ex.h"

using engine::Vector3;
using engine::tween::Ease;
using namespace morvik::kit;

namespace {
// Adds curve building and error reading to the shared world fixture. Each curve node carries
// exactly two components, a Curve for cursor moves and a CurveMath for speed moves, and a later
// test counts them to prove that clean-up left nothing.
struct CurveMotionTest : kit_test::KitWorld {
  // A curve of straight segments through `points` (node space).
  engine::Node* MakeCurve(std::vector<Vector3> points, engine::Node* parent = nullptr) {
    // As a child, the curve moves with its parent, which the moving-frame test depends on.
    engine::Node* n = parent ? parent->CreateChild("Curve") : world.CreateNode("Curve");
    auto* c = n->AddComponent<engine::Curve>();
    for (auto p : points) c->AddPoint({p});
    n->AddComponent<engine::CurveMath>();
    return n;
  }
  // Collects the second argument of each "error" call recorded by the analytics SDK, which is
  // where a move that cannot start leaves its message.
  static std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (auto& c : engine::sdk::AnalyticsSdk::Calls())
      if (c.call == "error") out.push_back(c.args[1].get<std::string>());
    return out;
  }
};

// Puts the arguments that vary first and fixes the easing to linear, so positions can be worked
// out by hand. The values from and to are ratios of the curve's length, and from may be the larger
// one.
MoveByCursorArg Arg(engine::Node* curve, float duration, float from, float to, bool rotate = false, float delay = 0) {
  MoveByCursorArg a;
  a.Init(curve->GetComponent<engine::Curve>(), duration, rotate, Ease::Linear, delay, from, to);
  return a;
}
}  // namespace

TEST_F(CurveMotionTest, CursorMoveRunsAtSixUnitsPerSecondAndCompletesBeforeCleanUp) {
  engine::Node* curve = MakeCurve({{0, 0, 0}, {0, 0, 20}});
  engine::Node* ball = world.CreateNode("Ball");
  int completed = 0;
  bool cursorPresentAtCompletion = false;
  float zAtCompletion = 0;
  // Ratio 0.35 of 20 units starts the ball at z = 7. The remaining 13 units at 6 units per second
  // take 13 / 6 s, about 2.17 s.
  auto ret = CurveEx::MoveByCursor(ball, Arg(curve, (20 - 0.35f * 20) / 6, 0.35f, 1), [&] {
    ++completed;
    // Sampled inside the callback, because the cursor must still exist at that moment and is gone
    // by the time the test can look again.
    cursorPresentAtCompletion = curve->GetComponent<engine::CurveCursor>() != nullptr;
    zAtCompletion = ball->position().z;
  });
  ASSERT_TRUE(ret->MoveCursor);
  ASSERT_TRUE(ret->CursorObjectTranslate);
  EXPECT_FALSE(ret->CursorObjectRotate);

  // Frame 60 expects 7 + 6 = 13 and frame 120 expects 19, still one unit short of the end, so the
  // callback must not have run yet.
  for (int frame = 1; frame <= 120; ++frame) {
    Frames(1);
    ASSERT_NEAR(ball->position().z, 7 + 6.f * frame / 60, 1e-3) << "frame " << frame;
  }
  EXPECT_EQ(completed, 0);
  Frames(10);  // 130 frames = 13 / 6 s
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(cursorPresentAtCompletion);
  EXPECT_NEAR(zAtCompletion, 20, 1e-4);
  EXPECT_EQ(curve->GetComponent<engine::CurveCursor>(), nullptr);
  EXPECT_EQ(curve->GetComponent<engine::CursorFollower>(), nullptr);
  // More frames, to show that completion fires once and the ball stays at the end.
  Frames(30);
  EXPECT_EQ(completed, 1);
  EXPECT_NEAR(ball->position().z, 20, 1e-4);
}

TEST_F(CurveMotionTest, StoppedMoveLeavesTheNodeWhereItIsWithoutCallback) {
  engine::Node* curve = MakeCurve({{0, 0, 0}, {0, 0, 12}});
  engine::Node* ball = world.CreateNode("Ball");
  int completed = 0;
  auto ret = CurveEx::MoveByCursor(ball, Arg(curve, 2, 0, 1, true), [&] { ++completed; });
  ASSERT_TRUE(ret->CursorObjectRotate);
  Frames(30);
  float z = ball->position().z;
  // Half a second of a two-second move over 12 units gives 3.
  EXPECT_NEAR(z, 3, 1e-3);
  // Stopping empties the handles at once, before another frame runs.
  ret->StopMove();
  EXPECT_FALSE(ret->MoveTweener);
  EXPECT_FALSE(ret->MoveCursor);
  EXPECT_FALSE(ret->CursorObjectTranslate);
  EXPECT_FALSE(ret->CursorObjectRotate);
  // The move had 1.5 s left, so two seconds would have finished it had the tween still been alive.
  Frames(120);
  EXPECT_EQ(completed, 0);
  EXPECT_FLOAT_EQ(ball->position().z, z);
  EXPECT_EQ(curve->GetComponent<engine::CurveCursor>(), nullptr);
  EXPECT_TRUE(curve->components().size() == 2u);  // the curve and its math only
  ret->StopMove();  // twice is harmless
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CurveMotionTest, RotatingDelayedMovesShareACurveAndTheFirstCursorIsFound) {
  engine::Node* curve = MakeCurve({{0, 0, 0}, {10, 0, 0}});
  engine::Node* a = world.CreateNode("A");
  engine::Node* b = world.CreateNode("B");
  auto first = CurveEx::MoveByCursor(a, Arg(curve, 1, 0, 1, true, 0.5f), nullptr);
  // Runs from ratio 1 to 0, so this node travels the curve backwards, without the delay or the
  // rotation of the first move.
  auto second = CurveEx::MoveByCursor(b, Arg(curve, 1, 1, 0), nullptr);
  // GetComponent returns the first match on the node. With two moves on one curve, the second
  // cursor must be reached through the result of its own move.
  EXPECT_EQ(curve->GetComponent<engine::CurveCursor>(), first->MoveCursor.Get());

  Frames(15);  // inside the delay: at the start ratio, already turned along the curve
  EXPECT_NEAR(a->position().x, 0, 1e-4);
  EXPECT_NEAR(glm::dot(a->forward(), Vector3(1, 0, 0)), 1, 1e-4);
  // 15 frames are 0.25 s, a quarter of the 10 units, taken from the far end: 7.5.
  EXPECT_NEAR(b->position().x, 10 - 2.5f, 1e-3);
  Frames(75);  // 1.5 s: both done
  EXPECT_NEAR(a->position().x, 10, 1e-4);
  EXPECT_NEAR(b->position().x, 0, 1e-4);
  EXPECT_EQ(curve->GetComponent<engine::CurveCursor>(), nullptr);
}

TEST_F(CurveMotionTest, MoveThatCannotStartIsReportedAndLeavesNothingBehind) {
  engine::Node* curve = MakeCurve({{0, 0, 0}, {0, 0, 5}});
  int completed = 0;
  MoveByCursorArg noCurve;
  noCurve.Init(nullptr, 1, false, Ease::Linear, 0, 0, 1);
  // The result object exists even when the move fails, with an empty tweener. Callers learn of the
  // failure from that or from the report, since the callback is not run.
  auto a = CurveEx::MoveByCursor(world.CreateNode("Ball"), noCurve, [&] { ++completed; });
  auto b = CurveEx::MoveByCursor(nullptr, Arg(curve, 1, 0, 1), [&] { ++completed; });
  Frames(90);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(a->MoveTweener);
  EXPECT_FALSE(b->MoveTweener);
  // The second move had a valid curve but no node, so this checks that a failed start leaves no
  // cursor on that curve.
  EXPECT_EQ(curve->GetComponent<engine::CurveCursor>(), nullptr);
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 2u);
  for (auto& e : errors) EXPECT_NE(e.find("MissingReferenceError"), std::string::npos) << e;
}

namespace {
// The expected speed is Speed plus SpeedGap times the downward part of the unit direction.
// Straight down gives 4 + 2 * 1 = 6, 45 degrees down about 5.41, 45 degrees up about 2.59, and a
// level path stays at 4.
struct SlopeCase {
  const char* name;
  Vector3 from, to;
  float expected;  // for Speed 4 and SpeedGap 2
};
}  // namespace

TEST_F(CurveMotionTest, SpeedMoveFollowsTheSlopeAfterFadingIn) {
  const SlopeCase cases[] = {
      {"level along depth", {0, 0, 0}, {0, 0, 100}, 4},
      {"45 degrees down", {0, 100, 0}, {0, 0, 100}, 4 + 2 * 0.70710678f},
      {"45 degrees up", {0, 0, 0}, {0, 100, 100}, 4 - 2 * 0.70710678f},
      {"straight down", {0, 100, 0}, {0, 0, 0}, 6},
      {"sideways only", {0, 0, 0}, {100, 0, 0}, 4},
  };
  for (const auto& c : cases) {
    engine::Node* curve = MakeCurve({c.from, c.to});
    engine::Node* cart = world.CreateNode("Cart");
    MoveByTRSArgs args;
    args.InitMathArgs(curve->GetComponent<engine::CurveMath>(), 0, false);
    args.InitSpeedArgs(4, 2, 0.25f, Ease::Linear, Ease::Linear);
    auto ret = CurveEx::MoveByTRS(cart, args, nullptr, nullptr, nullptr);
    ASSERT_TRUE(ret.TRS) << c.name;
    Frames(6);  // 0.1 s into the fade-in
    // Six frames are 0.1 s of the 0.25 s fade, so the speed is 40 percent of 4, or 1.6. It is the
    // same in each case because the slope has no effect until the fade-in ends.
    EXPECT_NEAR(ret.TRS->speed(), 4 * 0.4f, 1e-3) << c.name;
    Frames(30);
    EXPECT_NEAR(ret.TRS->speed(), c.expected, 1e-4) << c.name;
    // The curve is one straight segment, so the distance travelled equals the distance from its
    // start.
    EXPECT_NEAR(glm::length(cart->position() - c.from), ret.TRS->distance(), 1e-3) << c.name;
    // The cart is still under way here. Destroying the curve takes the traveller with it, and no
    // error may result.
    world.Destroy(curve);
    Frames(1);
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CurveMotionTest, SpeedMoveCompletesAtTheEndAndRemovesItsTraveller) {
  engine::Node* curve = MakeCurve({{0, 0, 0}, {0, 0, 3}});
  engine::Node* cart = world.CreateNode("Cart");
  std::vector<std::string> calls;
  MoveByTRSArgs args;
  args.InitMathArgs(curve->GetComponent<engine::CurveMath>(), 0, true);
  args.InitSpeedArgs(6, 0, 0.1f, Ease::Linear, Ease::Linear);
  auto ret = CurveEx::MoveByTRS(
      cart, args, [&] { calls.push_back("started"); }, [&] { calls.push_back("stopped"); },
      [&] { calls.push_back("completed"); });
  // The fade-in covers 0.3 units in 0.1 s and the other 2.7 take 0.45 s, so the move ends after
  // about 0.55 s, well inside this second.
  Frames(60);
  // Reaching the end calls completed and not stopped, so a caller that must react to both endings
  // needs both callbacks.
  EXPECT_EQ(calls, (std::vector<std::string>{"started", "completed"}));
  EXPECT_FALSE(ret.TRS);
  EXPECT_FALSE(ret.Gearboxes->mTRS);
  EXPECT_EQ(curve->GetComponent<engine::CurveTraveller>(), nullptr);
  EXPECT_NEAR(cart->position().z, 3, 1e-3);
  ret.Gearboxes->ImmediatelyFadeOut();  // nothing left to fade: reported, no callbacks
  Frames(30);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(CurveMotionTest, FadeOutRunsOnceAndStopsTheTravel) {
  engine::Node* curve = MakeCurve({{0, 0, 0}, {0, 0, 100}});
  engine::Node* cart = world.CreateNode("Cart");
  int stopped = 0, completed = 0;
  MoveByTRSArgs args;
  args.InitMathArgs(curve->GetComponent<engine::CurveMath>(), 10, false);
  args.InitSpeedArgs(6, 0, 0.5f, Ease::Linear, Ease::Linear);
  auto ret = CurveEx::MoveByTRS(
      cart, args, nullptr, [&] { ++stopped; }, [&] { ++completed; });
  Frames(60);
  EXPECT_NEAR(ret.TRS->speed(), 6, 1e-4);
  ret.Gearboxes->ImmediatelyFadeOut();
  Frames(15);
  // A second request during the fade is ignored. Halfway through the 0.5 s fade the speed is 3,
  // and stopped is still called just once.
  ret.Gearboxes->ImmediatelyFadeOut();
  EXPECT_NEAR(ret.TRS->speed(), 3, 1e-3);
  Frames(30);
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(ret.TRS);
  // Kept to show that the cart stays put once the traveller is gone.
  float z = cart->position().z;
  Frames(30);
  EXPECT_FLOAT_EQ(cart->position().z, z);
  EXPECT_EQ(stopped, 1);
}

TEST_F(CurveMotionTest, StoppingAFadeOutKeepsTheTravelSlowWithoutStopCallbacks) {
  engine::Node* curve = MakeCurve({{0, 0, 0}, {0, 0, 100}});
  int stopped = 0;
  MoveByTRSArgs args;
  args.InitMathArgs(curve->GetComponent<engine::CurveMath>(), 0, false);
  args.InitSpeedArgs(6, 0, 0.5f, Ease::Linear, Ease::Linear);
  auto ret = CurveEx::MoveByTRS(world.CreateNode("Cart"), args, nullptr, [&] { ++stopped; }, nullptr);
  Frames(60);
  ret.Gearboxes->ImmediatelyFadeOut();
  Frames(15);
  // Cancels the fade halfway, at speed 3. The traveller stays alive and stopped is not called.
  ret.Gearboxes->StopFadeOut();
  EXPECT_FALSE(ret.Gearboxes->mIsFadingOut);
  Frames(60);
  EXPECT_EQ(stopped, 0);
  ASSERT_TRUE(ret.TRS);
  EXPECT_NEAR(ret.TRS->speed(), 6, 1e-4);  // the slope routine takes over again
}

TEST_F(CurveMotionTest, SpeedMoveWithAMovingFrameKeepsTheBodyAtRest) {
  engine::Node* frame = world.CreateNode("Frame");
  // The curve hangs under the frame, so it slides along when the frame is moved.
  engine::Node* curve = MakeCurve({{0, 0, 0}, {0, 0, 6}}, frame);
  engine::Node* body = world.CreateNode("Body");
  int completed = 0;
  MoveByTRSArgs args;
  args.InitMathArgs(curve->GetComponent<engine::CurveMath>(), 0, false);
  args.InitSpeedArgs(6, 0, 0.1f, Ease::Linear, Ease::Linear);
  // With relative motion a helper node travels the curve in place of the body, and the frame is
  // shifted the opposite way by the same amount. The helper keeps its world position, the body is
  // left untouched, and the surroundings move.
  args.InitRelativeMotionArgs(frame);
  auto ret = CurveEx::MoveByTRS(body, args, nullptr, nullptr, [&] { ++completed; });
  ASSERT_TRUE(ret.Gearboxes->mRelativeMotion);
  engine::Node* helper = &ret.Gearboxes->mRelativeMotion->node();
  EXPECT_EQ(helper->parent(), frame);
  Frames(30);
  // After 0.5 s the travel is about 0.3 + 0.4 * 6 = 2.7 units, so the frame is near z = -2.7.
  EXPECT_LT(frame->position().z, -2);  // the world passes by
  EXPECT_NEAR(helper->position().z, 0, 1e-4);
  EXPECT_EQ(body->position(), Vector3(0, 0, 0));
  Frames(60);
  EXPECT_EQ(completed, 1);
  // The full curve length of 6, seen as the frame's own shift.
  EXPECT_NEAR(frame->position().z, -6, 1e-3);
  EXPECT_FALSE(ret.Gearboxes->mRelativeMotion);  // the helper's node is gone
  // The remaining child is the curve.
  EXPECT_EQ(frame->childCount(), 1u);
}
