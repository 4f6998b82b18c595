// Laying templates along and around a curve (per-frame counts, the node chain, distances,
// stopping with the owner, failures reported), placing a node at a distance, and carrying a node
// to a target along a temporary curve.
#include <cmath>

#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/sdk/analytics_sdk.h"
#include "kit/mesh/curve_math_ex.h"
#include "kit/mesh/runtime_curve.h"
#include "kit_fixture.h"

using namespace morvik::kit;
using engine::Vector3;

namespace {
// Lays marker instances along a straight curve and around it, then checks their count per frame,
// their place in the node tree and their position. LayoutTest builds the curve, the parent for the
// laid nodes, the arguments and a signal that stands for the owner's destruction. A layout runs
// over several frames and hands its instances to a completion callback, so the tests step frames
// before reading the result. Failures are counted through analytics error calls. The last tests
// place a single node at a distance and carry one along a temporary curve.
struct Marker : CurveLayout {};

int ErrorEvents() {
  int n = 0;
  for (auto& c : engine::sdk::AnalyticsSdk::Calls())
    if (c.call == "error") ++n;
  return n;
}

struct LayoutTest : kit_test::KitWorld {
  engine::CurveMath* math = nullptr;
  engine::Node* parent = nullptr;
  engine::Signal<LayoutTest> destroyed;
  void Destroyed() { destroyed.Raise(); }
  // The recorded analytics calls are static and may hold errors from earlier tests, so Reports
  // subtracts the count taken in SetUp.
  int reportsBefore = 0;
  int Reports() const { return ErrorEvents() - reportsBefore; }
  engine::Template marker{"Marker", [](engine::Node& n) { n.AddComponent<Marker>(); }};

  void SetUp() override {
    KitWorld::SetUp();
    reportsBefore = ErrorEvents();
    // The curve runs straight from z 0 to z 30, so distance d along it is simply the point (0, 0,
    // d), which the position checks rely on.
    engine::Node* course = world.CreateNode("Course");
    course->AddComponent<engine::Curve>()->SetPoints(
        {{{0, 0, 0}, engine::CurveControlType::Absent}, {{0, 0, 30}, engine::CurveControlType::Absent}});
    math = course->AddComponent<engine::CurveMath>();
    parent = world.CreateNode("Laid");
  }
  AlongCurveArgs<Marker> Along(int count, int perFrame, std::vector<Marker*>* done) {
    AlongCurveArgs<Marker> args;
    args.InitCreateArgs(parent, perFrame);
    // Settings lie 2 units apart from distance 0, each at scale 0.5; three of them sit at 0, 2 and
    // 4.
    for (int i = 0; i < count; ++i) args.AlongCurveSettings.push_back({marker, 2.f * static_cast<float>(i), {}, 0.5f});
    // The callback writes through the pointer in a later frame, so the caller's vector must
    // outlive the layout.
    args.CompletedCallback = [done](const std::vector<Marker*>& all) { *done = all; };
    return args;
  }
};
}  // namespace

TEST_F(LayoutTest, AlongLaysCountPerFrameFromTheNextFrame) {
  struct Case {
    int perFrame;
    std::vector<std::size_t> laidAfterFrames;  // children of the parent after 0, 1 and 2 frames
  };
  // A count of 0 per frame behaves like 1, so the layout still advances. With 3 per frame, the
  // seventh instance comes in the third frame.
  for (const Case& c : {Case{0, {0, 1, 2}}, Case{1, {0, 1, 2}}, Case{3, {0, 3, 6}}}) {
    SCOPED_TRACE(c.perFrame);
    // Destroy takes effect at the end of the frame, so the loop can walk the children and one
    // frame must pass before the next case counts from 0.
    for (auto& child : parent->children()) world.Destroy(child.get());
    Frames(1);
    // The single null entry marks a callback that has not run: a finished layout replaces it, even
    // when the result is empty.
    std::vector<Marker*> done{nullptr};
    CurveMathEx::Along<Marker>(math, Along(7, c.perFrame, &done), destroyed);
    for (std::size_t f = 0; f < c.laidAfterFrames.size(); ++f) {
      EXPECT_EQ(parent->childCount(), c.laidAfterFrames[f]) << "after frame " << f;
      Frames(1);
    }
    Frames(8);
    ASSERT_EQ(done.size(), 7u);
    EXPECT_EQ(parent->childCount(), 7u);
  }
}

TEST_F(LayoutTest, EachInstanceSitsBelowItsCircleAndCentreAtItsDistance) {
  std::vector<Marker*> done;
  auto args = Along(3, 5, &done);
  // A negative distance drops the setting without ending the layout, so done[1] below comes from
  // the third setting, at distance 4.
  args.AlongCurveSettings[1].Distance = -1;  // skipped
  CurveMathEx::Along<Marker>(math, std::move(args), destroyed);
  Frames(3);
  ASSERT_EQ(done.size(), 2u);
  Marker* m = done[1];
  EXPECT_EQ(m->Distance(), 4);
  engine::Node* center = m->node().parent();
  ASSERT_NE(center, nullptr);
  EXPECT_EQ(center->name(), "MarkerCenter");
  EXPECT_EQ(center->parent()->name(), "MarkerCircle");
  EXPECT_EQ(center->parent()->parent(), parent);
  EXPECT_NEAR(glm::length(m->node().position() - Vector3(0, 0, 4)), 0, 1e-4f);
  EXPECT_EQ(m->node().localScale(), Vector3(0.5f));
}

TEST_F(LayoutTest, SurroundTurnsTheInstanceAboutTheChosenAxisAtItsRadius) {
  SurroundCurveArgs<Marker> args;
  args.InitCreateArgs(parent, 1);
  // The values after the inner settings are radius 2, the curve's forward axis and an angle of 90
  // degrees.
  args.SurroundCurveSettings.push_back({{marker, 10, {}, 1}, 2, {0, 0, 1}, 90});
  std::vector<Marker*> done;
  args.CompletedCallback = [&](const std::vector<Marker*>& all) { done = all; };
  CurveMathEx::Surround<Marker>(math, std::move(args), destroyed);
  Frames(3);
  ASSERT_EQ(done.size(), 1u);
  const Vector3 offset = done[0]->node().position() - Vector3(0, 0, 10);
  EXPECT_NEAR(glm::length(offset), 2, 1e-4f);
  EXPECT_NEAR(offset.z, 0, 1e-4f) << "on a circle around the curve";
  // The absolute value accepts either side of the curve; a length of 2 with no z part already puts
  // the instance on the circle.
  EXPECT_NEAR(std::abs(offset.y), 2, 1e-4f) << "a quarter turn about the curve's forward axis";
  EXPECT_EQ(CurveMathEx::SurroundEulerAngle({1, 0, 0}, 30), Vector3(30, 0, 0));
  EXPECT_EQ(CurveMathEx::SurroundEulerAngle({0, 1, 0}, 30), Vector3(0, 30, 0));
  // An axis that mixes two directions gives no turn at all, so callers should pass a single unit
  // axis.
  EXPECT_EQ(CurveMathEx::SurroundEulerAngle({1, 1, 0}, 30), Vector3(0, 0, 0));
}

TEST_F(LayoutTest, TheOwnersDestroyedEventStopsTheLayoutAndEmptyOrMissingInputsEndCleanly) {
  std::vector<Marker*> done{nullptr};
  CurveMathEx::Along<Marker>(math, Along(6, 1, &done), destroyed);
  Frames(3);
  const std::size_t laid = parent->childCount();
  EXPECT_EQ(laid, 3u);
  // Raising the signal halfway stops the layout for good. The three instances already laid stay,
  // and the completion callback is not called.
  Destroyed();
  Frames(6);
  EXPECT_EQ(parent->childCount(), laid);
  EXPECT_EQ(done.size(), 1u) << "never completed";

  CurveMathEx::Along<Marker>(math, Along(0, 1, &done), destroyed);
  Frames(2);
  EXPECT_TRUE(done.empty()) << "no settings: completed with nothing";
  EXPECT_EQ(Reports(), 0);
  CurveMathEx::Along<Marker>(nullptr, Along(2, 1, &done), destroyed);
  // The missing curve math is reported within the call itself, before another frame runs.
  EXPECT_EQ(Reports(), 1) << "no curve math: reported";
}

TEST_F(LayoutTest, SetDistanceAlongCurvePlacesTheNodeAndReportsAMissingOne) {
  engine::Node* n = world.CreateNode("Placed");
  n->SetLocalScale({3, 3, 3});
  CurveMathEx::SetDistanceAlongCurve(n, math, 12, {0, 90, 0});
  EXPECT_NEAR(glm::length(n->position() - Vector3(0, 0, 12)), 0, 1e-4f);
  // A 90 degree turn about y swings the node's forward from z to x, on top of the curve's own
  // direction.
  EXPECT_NEAR(glm::length(n->forward() - Vector3(1, 0, 0)), 0, 1e-4f);
  // Placing also resets the local scale, so the 3 set above is lost; a caller that wants another
  // scale must set it afterwards.
  EXPECT_EQ(n->localScale(), Vector3(1));
  CurveMathEx::SetDistanceAlongCurve(nullptr, math, 1, {});
  EXPECT_EQ(Reports(), 1);
}

TEST_F(LayoutTest, ARuntimeCurveCarriesTheNodeToItsTargetAndRemovesItself) {
  engine::Node* ball = world.CreateNode("Ball");
  ball->SetPosition({1, 0, 0});
  int started = 0, completed = 0;
  RuntimeCurveEx::CurveTo(ball, Vector3{1, 0, 10}, 1.0f, [&] { ++started; }, [&] { ++completed; });
  // The temporary curve exists as soon as CurveTo returns, but the started callback is checked
  // only after a frame.
  auto* curve = world.FindObjectOfType<RuntimeCurve>();
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->node().name(), "RuntimeCurve");
  Frames(1);
  EXPECT_EQ(started, 1);
  Frames(30);
  EXPECT_GT(ball->position().z, 0.5f) << "on its way";
  // This makes 63 frames in all, enough for the one second trip to complete.
  Frames(32);
  EXPECT_EQ(completed, 1);
  EXPECT_NEAR(glm::length(ball->position() - Vector3(1, 0, 10)), 0, 0.3f) << "arrived";
  Frames(8);
  EXPECT_EQ(world.FindObjectOfType<RuntimeCurve>(), nullptr) << "removed 0.1 s after completing";

  // Refused: a negative duration, a missing node or a missing target.
  RuntimeCurveEx::CurveTo(ball, Vector3{0, 0, 0}, -1, nullptr, nullptr);
  RuntimeCurveEx::CurveTo(nullptr, Vector3{0, 0, 0}, 1, nullptr, nullptr);
  RuntimeCurveEx::CurveTo(ball, static_cast<engine::Node*>(nullptr), 1, nullptr, nullptr);
  // Passing true widens the search to inactive objects, so a refused call is shown to leave no
  // hidden curve behind either.
  EXPECT_EQ(world.FindObjectOfType<RuntimeCurve>(true), nullptr);
  // Zero means the default duration.
  RuntimeCurveEx::CurveTo(ball, Vector3{0, 0, 0}, 0, nullptr, nullptr);
  EXPECT_EQ(world.FindObjectOfType<RuntimeCurve>()->duration(), 1.5f);
}
