// Curve points and handles, and the curve math: lengths, positions and tangents by distance,
// clamping, closed curves, and the cache following curve edits and node moves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/curve/curve.h"
#include "engine/curve/curve_math.h"

using namespace engine;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kCircleHandle = 0.5522847f;  // handle length of a quarter circle of radius 1

// With just a position this makes a point without handles: type Absent and both offsets zero. c1
// shapes the curve arriving at the point and c2 the curve leaving it, both as offsets from pos
// rather than as positions.
CurvePoint P(Vector3 pos, CurveControlType type = CurveControlType::Absent, Vector3 c1 = {},
             Vector3 c2 = {}) {
  return {pos, type, c1, c2};
}

// Quarter circle of radius r in the xz plane, from (r, 0, 0) round to (0, 0, r).
std::vector<CurvePoint> QuarterCircle(float r) {
  // The first point needs only its leaving handle and the last only its arriving one, since the
  // curve stays open. For r = 10 the four Bezier control points are (10, 0, 0), (10, 0, 5.52),
  // (5.52, 0, 10) and (0, 0, 10).
  return {P({r, 0, 0}, CurveControlType::BezierIndependent, {}, {0, 0, kCircleHandle * r}),
          P({0, 0, r}, CurveControlType::BezierIndependent, {kCircleHandle * r, 0, 0}, {})};
}

// Compares component by component, so a failure shows which axis is off. Many calls sit in loops,
// where the text in what is the sole clue to the failing case. A tol of 0 demands equality.
void ExpectNear(Vector3 actual, Vector3 expected, float tol, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tol) << what;
  EXPECT_NEAR(actual.y, expected.y, tol) << what;
  EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// Every test gets a booted World with an empty scene and one node that carries both components.
// The curve holds the points and the math answers questions about them. The raw pointers are not
// deleted here.
struct CurveTest : ::testing::Test {
  World world;
  Node* node = nullptr;
  Curve* curve = nullptr;
  CurveMath* math = nullptr;

  void SetUp() override {
    // The scene list has to be in place before Boot, which is told to start with index 0. The
    // scene builds nothing, so the tests create what they use.
    world.SetSceneList({{"Main", [](Scene&) {}}});
    world.Boot(0);
    node = world.CreateNode("Curve");
    curve = node->AddComponent<Curve>();
    math = node->AddComponent<CurveMath>();
  }
};

// One curve with its expected length and some positions along it. tol applies to the length and to
// every position alike. The node keeps its initial transform, so expected world positions equal
// local ones.
struct LengthCase {
  std::string name;
  std::vector<CurvePoint> points;
  bool closed;
  float length;
  std::vector<std::pair<float, Vector3>> at;  // distance -> expected world position
  float tol;
};

}  // namespace

TEST_F(CurveTest, LengthAndPositionsMatchAnalyticValues) {
  const float r = 10;
  const float quarter = kPi * r / 2;
  // Both coordinates of the point at 45 degrees: 7.07 for r = 10.
  const float c45 = r * std::sqrt(0.5f);
  // Without handles a straight leg follows z = 10(3t² - 2t³), so t = 0.1 gives 0.28 and not 1;
  // using distance as the parameter would fail here. With the lopsided handles, t = 0.5 already
  // lies at 7.625. On the corner, 12 is the first leg's 10 plus 2 on the second. On the square, 35
  // is halfway along the closing leg. A third of the quarter circle is 30 degrees, and its
  // tolerance is wider because a cubic only approximates a circle.
  const std::vector<LengthCase> cases = {
      {"straight, no handles (uneven parameter speed)",
       {P({0, 0, 0}), P({0, 0, 10})}, false, 10, {{0, {0, 0, 0}}, {0.3f, {0, 0, 0.3f}}, {2.5f, {0, 0, 2.5f}},
       {7, {0, 0, 7}}, {10, {0, 0, 10}}}, 1e-3f},
      {"straight, lopsided collinear handles",
       {P({0, 0, 0}, CurveControlType::BezierIndependent, {}, {0, 0, 8}),
        P({0, 0, 10}, CurveControlType::BezierIndependent, {0, 0, -1}, {})},
       false, 10, {{3, {0, 0, 3}}, {9.5f, {0, 0, 9.5f}}}, 1e-3f},
      {"corner of two straight legs",
       {P({0, 0, 0}), P({10, 0, 0}), P({10, 0, 5})}, false, 15, {{5, {5, 0, 0}}, {12, {10, 0, 2}}}, 1e-3f},
      {"closed square",
       {P({0, 0, 0}), P({10, 0, 0}), P({10, 0, 10}), P({0, 0, 10})}, true, 40,
       {{25, {5, 0, 10}}, {35, {0, 0, 5}}, {40, {0, 0, 0}}}, 1e-3f},
      {"quarter circle", QuarterCircle(r), false, quarter,
       {{0, {r, 0, 0}}, {quarter / 2, {c45, 0, c45}}, {quarter / 3, {r * std::cos(kPi / 6), 0, r * std::sin(kPi / 6)}},
        {quarter, {0, 0, r}}}, 0.01f},
  };
  for (const auto& c : cases) {
    curve->SetPoints(c.points);
    // One curve serves all cases, so the flag must be set every time. Otherwise the quarter circle
    // would inherit the closed state of the square before it.
    curve->SetClosed(c.closed);
    EXPECT_NEAR(math->TotalLength(), c.length, c.tol) << c.name;
    for (auto [d, expected] : c.at)
      ExpectNear(math->CalcPositionByDistance(d), expected, c.tol, c.name + " at " + std::to_string(d));
  }
}

// The top supplies its first handle alone; as a symmetrical point it gets (0, 0, 2.5) as its
// second. The arc is therefore a mirror image about z = 5, which the halfway and mirrored checks
// depend on.
TEST_F(CurveTest, ArcIsTravelledAtEvenSpeedAndIsSymmetric) {
  // The ball's flight arc: ends without handles, a level top with horizontal handles.
  curve->SetPoints({P({0, 0, 0}, CurveControlType::BezierIndependent),
                    P({0, 5, 5}, CurveControlType::BezierSymmetrical, {0, 0, -2.5f}),
                    P({0, 0, 10}, CurveControlType::BezierIndependent)});
  const float total = math->TotalLength();
  ExpectNear(math->CalcPositionByDistance(total / 2), {0, 5, 5}, 1e-3f, "top at half length");
  // Neighbouring positions should lie one step apart. They are compared by straight chord, which
  // is slightly shorter than the arc on a bend, hence the allowance of one percent.
  const float step = total / 200;
  for (int i = 0; i < 200; ++i) {
    float d = step * static_cast<float>(i);
    Vector3 a = math->CalcPositionByDistance(d), b = math->CalcPositionByDistance(d + step);
    ASSERT_NEAR(glm::length(b - a), step, step * 0.01f) << "at " << d;
    // The point equally far from the other end has the same height, and the two z values add up to
    // 10. ASSERT stops at the first bad distance instead of reporting up to 200 of them.
    Vector3 mirrored = math->CalcPositionByDistance(total - d);
    ASSERT_NEAR(a.y, mirrored.y, 1e-3f) << "at " << d;
    ASSERT_NEAR(a.z, 10 - mirrored.z, 1e-3f) << "at " << d;
  }
}

TEST_F(CurveTest, DistancesPastTheEndsClampToTheEnds) {
  curve->SetPoints({P({0, 0, 0}), P({0, 0, 10})});
  // NaN compares false with everything, so it can slip through a clamp made of plain comparisons.
  // The expected result is the start of the curve.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<std::pair<float, Vector3>> cases = {
      {-5, {0, 0, 0}}, {-inf, {0, 0, 0}}, {nan, {0, 0, 0}}, {15, {0, 0, 10}}, {inf, {0, 0, 10}}};
  for (auto [d, expected] : cases) {
    ExpectNear(math->CalcPositionByDistance(d), expected, 1e-5f, "distance " + std::to_string(d));
    // Out of range distances still give a unit direction, the one at the nearer end, not a zero
    // vector.
    ExpectNear(math->CalcTangentByDistance(d), {0, 0, 1}, 1e-5f, "tangent at " + std::to_string(d));
  }
  // A ratio is a share of the total length, with 0 at the start and 1 at the end, and is clamped
  // in the same way.
  ExpectNear(math->CalcPositionByDistanceRatio(-1), {0, 0, 0}, 1e-5f, "ratio -1");
  ExpectNear(math->CalcPositionByDistanceRatio(2), {0, 0, 10}, 1e-5f, "ratio 2");
}

TEST_F(CurveTest, TangentsAreUnitAndFollowTheCurveAndItsNode) {
  curve->SetPoints(QuarterCircle(10));
  const float total = math->TotalLength();
  // The quarter circle sets off along +z and arrives along -x. Halfway it has turned 45 degrees,
  // so both components have size 0.707.
  const std::vector<std::pair<float, Vector3>> cases = {
      {0, {0, 0, 1}}, {total / 2, {-std::sqrt(0.5f), 0, std::sqrt(0.5f)}}, {total, {-1, 0, 0}}};
  for (auto [d, expected] : cases) {
    Vector3 t;
    // The position is returned and the tangent comes back through t, which is what matters here.
    math->CalcPositionAndTangentByDistance(d, t);
    EXPECT_NEAR(glm::length(t), 1, 1e-5f);
    ExpectNear(t, expected, 2e-3f, "tangent at " + std::to_string(d));
  }
  node->SetLocalRotation(math::Euler(0, 90, 0));  // local +z now points to world +x
  // No point was edited, only the node turned, so a world direction cached before the turn would
  // still read (0, 0, 1).
  ExpectNear(math->CalcTangentByDistance(0), {1, 0, 0}, 2e-3f, "tangent after the node turned");
}

// With zero handles the inner control points coincide with the end points, and the derivative at
// an end is three times their difference, hence zero. Normalizing it there would divide by zero.
TEST_F(CurveTest, TangentAtPointsWithoutHandlesStillPointsAlongTheCurve) {
  // The parameter derivative vanishes at both ends here; the direction must not.
  curve->SetPoints({P({0, 0, 0}), P({3, 0, 4})});
  // The leg is the 3-4-5 triangle: length 5, direction (3, 0, 4) / 5 = (0.6, 0, 0.8). The
  // distances are the start, the middle and the end.
  for (float d : {0.f, 2.5f, 5.f}) ExpectNear(math->CalcTangentByDistance(d), {0.6f, 0, 0.8f}, 1e-4f, "straight");
}

TEST_F(CurveTest, FewerThanTwoPointsHaveNoLength) {
  node->SetPosition({1, 2, 3});
  EXPECT_EQ(math->TotalLength(), 0);
  ExpectNear(math->CalcPositionByDistance(4), {1, 2, 3}, 1e-6f, "no points: the node");
  curve->AddPoint(P({0, 0, 5}));
  EXPECT_EQ(math->TotalLength(), 0);
  // The point's local (0, 0, 5) is added to the node's (1, 2, 3), and the distance 4 has no
  // effect.
  ExpectNear(math->CalcPositionByDistance(4), {1, 2, 8}, 1e-6f, "one point: that point");
  // A curve without length yields the zero vector, exactly, so callers that orient something by
  // the tangent must expect it.
  ExpectNear(math->CalcTangentByDistance(4), {0, 0, 0}, 0, "no direction");
  curve->SetClosed(true);
  // Closing a single point would join it to itself, which adds no length.
  EXPECT_EQ(math->TotalLength(), 0);
}

TEST_F(CurveTest, SymmetricalHandlesMirrorEachOther) {
  curve->AddPoint(P({0, 0, 0}, CurveControlType::BezierSymmetrical, {1, 2, 3}, {9, 9, 9}));
  EXPECT_EQ(curve->ControlSecondLocal(0), Vector3(-1, -2, -3)) << "the first handle wins on add";
  // Mirroring works both ways: whichever handle is written last determines the other.
  curve->SetControlSecondLocal(0, {0, 0, 4});
  EXPECT_EQ(curve->ControlFirstLocal(0), Vector3(0, 0, -4));

  curve->AddPoint(P({0, 0, 10}, CurveControlType::BezierIndependent, {1, 0, 0}, {0, 1, 0}));
  curve->SetControlFirstLocal(1, {2, 0, 0});
  EXPECT_EQ(curve->ControlSecondLocal(1), Vector3(0, 1, 0)) << "independent handles stay apart";
  // A switch to symmetrical has to settle two unrelated handles. The first wins again, so (0, 1,
  // 0) is replaced by the mirror of (2, 0, 0).
  curve->SetControlType(1, CurveControlType::BezierSymmetrical);
  EXPECT_EQ(curve->ControlSecondLocal(1), Vector3(-2, 0, 0));

  // World handles are absolute points; the mirror is kept in local space.
  node->SetPosition({0, 0, 100});
  node->SetLocalScale({2, 2, 2});
  // Point 1 is at local z = 10, so in world at 100 + 2 * 10 = 120. The target is then (0, 2, 0)
  // away from it, which the scale of 2 makes (0, 1, 0) locally. The mirror (0, -1, 0) comes out at
  // world y = -2.
  curve->SetControlFirstWorld(1, {0, 2, 120});
  ExpectNear(curve->ControlFirstWorld(1), {0, 2, 120}, 1e-4f, "first handle in world");
  ExpectNear(curve->ControlFirstLocal(1), {0, 1, 0}, 1e-5f, "first handle, local offset");
  ExpectNear(curve->ControlSecondWorld(1), {0, -2, 120}, 1e-4f, "mirrored second handle in world");
}

TEST_F(CurveTest, PointEditsRaiseChangedAndBumpTheVersion) {
  int raised = 0;
  curve->Changed.Subscribe(BindFn<>(curve, "count", [&] { ++raised; }));
  // Only the difference from this start counts, so the test does not depend on the number a new
  // curve begins with.
  const uint64_t v0 = curve->version();
  curve->AddPoint(P({0, 0, 0}));
  curve->AddPoint(P({0, 0, 10}));
  curve->InsertPoint(1, P({5, 0, 5}));
  curve->SetPositionLocal(1, {5, 0, 5});  // no change: no notice
  curve->SetClosed(false);                // no change: no notice
  curve->SetClosed(true);
  curve->SetControlFirstLocal(2, {1, 0, 0});
  curve->RemovePoint(0);
  curve->ClearPoints();
  curve->ClearPoints();  // already empty
  // The seven are two adds, one insert, the closing, the handle, the removal and the first clear.
  // The count is read without stepping the World, so notices must go out during the edit itself.
  EXPECT_EQ(raised, 7);
  EXPECT_EQ(curve->version(), v0 + 7);
  // The curve is empty by now, so index 0 does not exist and inserting at 2 would leave a gap.
  EXPECT_THROW(curve->RemovePoint(0), std::out_of_range);
  EXPECT_THROW(curve->InsertPoint(2, P({})), std::out_of_range);
}

// Replacing every point, into shorter, longer and equal lists: what is kept is exactly the new
// list with symmetrical handles mirrored, and only a real change is announced.
TEST_F(CurveTest, SetPointsKeepsExactlyTheNewListAndAnnouncesOnlyChanges) {
  int raised = 0;
  curve->Changed.Subscribe(BindFn<>(curve, "count", [&] { ++raised; }));
  const CurvePoint a = P({0, 0, 0}), b = P({0, 0, 10}), c = P({5, 0, 5});
  const CurvePoint smooth = P({2, 0, 2}, CurveControlType::BezierSymmetrical, {1, 0, 0}, {7, 7, 7});
  const CurvePoint mirrored = P({2, 0, 2}, CurveControlType::BezierSymmetrical, {1, 0, 0}, {-1, 0, 0});
  // The steps build on each other, on one curve, so raisedAfter is a running total and their order
  // matters.
  struct Step {
    std::vector<CurvePoint> given, kept;
    int raisedAfter;
  };
  const Step steps[] = {
      {{a, smooth, b}, {a, mirrored, b}, 1},
      {{a, mirrored, b}, {a, mirrored, b}, 1},  // the same once mirrored: no notice
      {{c}, {c}, 2},
      {{b, c, a, smooth}, {b, c, a, mirrored}, 3},
      {{}, {}, 4},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    curve->SetPoints(steps[i].given);
    EXPECT_EQ(std::vector<CurvePoint>(curve->points().begin(), curve->points().end()), steps[i].kept) << i;
    EXPECT_EQ(raised, steps[i].raisedAfter) << i;
  }
  curve->SetPoints({a, b});
  // The curve is given its own points() back, which must neither lose a point nor count as a
  // change. The total of 5 is the four from the steps plus one for setting {a, b}.
  curve->SetPoints(curve->points());  // its own points: nothing changes
  EXPECT_EQ(std::vector<CurvePoint>(curve->points().begin(), curve->points().end()), (std::vector<CurvePoint>{a, b}));
  EXPECT_EQ(raised, 5);
}

TEST_F(CurveTest, WorldAndLocalPointAccessUseTheNodeTransform) {
  node->SetPosition({1, 2, 3});
  // This turn takes local +z to world +x and local +x to world -z. The point (0, 0, 5) thus lands
  // at (1 + 5, 2, 3).
  node->SetLocalRotation(math::Euler(0, 90, 0));
  curve->AddPoint(P({0, 0, 5}));
  ExpectNear(curve->PositionWorld(0), {6, 2, 3}, 1e-5f, "local +z is world +x");
  // Relative to the node this is (0, 0, -4) in world axes, which the turn undone makes local (4,
  // 0, 0).
  curve->SetPositionWorld(0, {1, 2, -1});
  ExpectNear(curve->PositionLocal(0), {4, 0, 0}, 1e-5f, "back to local");
}

TEST_F(CurveTest, CacheFollowsPointEditsAndNodeMoves) {
  curve->SetPoints({P({0, 0, 0}), P({0, 0, 10})});
  // Reading the length first fills the cache; without a query before each change, a stale result
  // could not show up below.
  EXPECT_NEAR(math->TotalLength(), 10, 1e-4f);

  curve->SetPositionLocal(1, {0, 0, 20});
  EXPECT_NEAR(math->TotalLength(), 20, 1e-4f) << "a moved point";
  ExpectNear(math->CalcPositionByDistance(15), {0, 0, 15}, 1e-3f, "a moved point");

  node->SetPosition({5, 0, 0});
  EXPECT_NEAR(math->TotalLength(), 20, 1e-4f) << "moving the node keeps the length";
  ExpectNear(math->CalcPositionByDistance(15), {5, 0, 15}, 1e-3f, "a moved node");

  Node* parent = world.CreateNode("Parent");
  node->SetParent(parent, false);
  // Here neither the points nor the node's own local transform changes, just an ancestor's.
  // Lengths are measured in world space, so 20 becomes 10, and distance 5 is the middle of the
  // curve.
  parent->SetLocalScale({1, 1, 0.5f});
  EXPECT_NEAR(math->TotalLength(), 10, 1e-4f) << "a scaled parent shortens the curve";
  ExpectNear(math->CalcPositionByDistance(5), {5, 0, 5}, 1e-3f, "a scaled parent");

  math->SetSectionsPerSegment(3);
  // One segment cut into 3 sections has 4 samples, because both ends count.
  EXPECT_EQ(math->SampleCount(), 4);
  ExpectNear(math->CalcPositionByDistance(5), {5, 0, 5}, 1e-3f, "coarse table");
}

TEST_F(CurveTest, SegmentsSamplesAndClosestPoint) {
  curve->SetPoints({P({0, 0, 0}), P({0, 0, 10}), P({5, 0, 10})});
  ASSERT_EQ(math->SegmentCount(), 2);
  // A segment starts where the ones before it end, here after the first leg's 10.
  EXPECT_NEAR(math->SegmentStartDistance(1), 10, 1e-4f);
  EXPECT_NEAR(math->SegmentLength(1), 5, 1e-4f);
  // Neighbouring segments share the sample at their joint, so two segments have one extra sample
  // in total, not two.
  EXPECT_EQ(math->SampleCount(), 2 * CurveMath::kDefaultSectionsPerSegment + 1);
  ExpectNear(math->SamplePositionWorld(math->SampleCount() - 1), {5, 0, 10}, 1e-5f, "last sample");
  // Three points on an open curve make two segments, so 2 is a valid point index but not a valid
  // segment index.
  EXPECT_THROW(math->SegmentLength(2), std::out_of_range);

  // Starts at a value no distance can have, so the check proves that the call wrote it.
  float d = -1;
  ExpectNear(math->CalcPositionByClosestPoint({3, 1, 4}, &d), {0, 0, 4}, 1e-3f, "closest on the first leg");
  EXPECT_NEAR(d, 4, 1e-3f);
  // The nearest place is (2, 0, 10) on the second leg: 10 for the first leg plus 2.
  math->CalcPositionByClosestPoint({2, 0, 20}, &d);
  EXPECT_NEAR(d, 12, 1e-3f);
}
