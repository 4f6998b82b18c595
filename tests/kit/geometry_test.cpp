// Plane geometry, number helpers and dotted shapes: the figures the course code builds on.
#include <gtest/gtest.h>

#include <numeric>

#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "kit/geometry/circle.h"
#include "kit/geometry/dots_arc.h"
#include "kit/geometry/dots_circle.h"
#include "kit/geometry/dots_polygon.h"
#include "kit/geometry/dots_segment.h"
#include "kit/geometry/isosceles_trapezoid.h"
#include "kit/geometry/parabola.h"
#include "kit/geometry/polygon.h"
#include "kit/geometry/quadratic_equation.h"
#include "kit/geometry/triangle.h"
#include "kit/geometry/vector.h"
#include "kit/numeric/equation.h"
#include "kit/numeric/numeric.h"

using namespace morvik::kit;
using engine::Vector2;
using engine::Vector3;

namespace {
// Compares the geometry and number helpers with figures worked out by hand, then runs the routines
// that place objects on the computed dots. The pure helpers are called directly; where they draw
// at random, the engine generator is seeded first and many draws are checked for their bounds and
// their spread. The placing routines work over several frames on a host component, so their tests
// boot a world, step it and count the objects made so far. A signal owned by the fixture is passed
// to each of those calls and serves to stop a routine halfway.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Shoelace formula. j trails i by one and starts at the last corner, so the closing edge is
// counted too; the absolute value makes the result the same for both windings. The L shape below
// gives 3.
float PolygonArea(const std::vector<Vector2>& p) {
  float a = 0;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].x * p[i].y - p[i].x * p[j].y;
  return std::fabs(a) / 2;
}

// Even-odd test: a ray from q towards +x flips the answer at each edge it crosses. The height
// comparison comes first and also rules out horizontal edges, which would otherwise divide by
// zero.
bool InsidePolygon(const std::vector<Vector2>& p, Vector2 q) {
  bool in = false;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    if ((p[i].y > q.y) != (p[j].y > q.y) && q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
      in = !in;
  return in;
}

// Concave at (1, 1), with an area of 3. A triangulation that ignored the notch would cover ground
// outside it.
const std::vector<Vector2> kLShape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
}  // namespace

// The axis decides where 0 degrees lies and which way the angle runs. About up, 90 degrees goes to
// +z, so centre (1, 2, 3) and radius 2 give (1, 2, 5); about right, 0 degrees already points up
// and gives (1, 4, 3). The slanted axis (1, 1, 0) gives back the centre itself.
TEST(CircleTest, PointsLieInThePlaneOfTheAxis) {
  struct Case {
    Vector3 axis;
    float degrees;
    Vector3 expected;
  };
  const Vector3 c{1, 2, 3};
  const Case cases[] = {
      {engine::math::kForward, 90, {1, 4, 3}}, {engine::math::kUp, 90, {1, 2, 5}},   {engine::math::kRight, 90, {1, 2, 5}},
      {engine::math::kRight, 0, {1, 4, 3}},    {engine::math::kUp, 180, {-1, 2, 3}}, {{1, 1, 0}, 90, c},
  };
  for (const auto& k : cases) ExpectNear(Circle::GetPoint(c, 2, k.degrees, k.axis), k.expected);
  ExpectNear(Circle::GetPoint({0, 0, 0}, 2, 90, engine::math::kUp), {0, 0, 2});
  EXPECT_EQ(Circle::GetPoint(c, 0, 45, engine::math::kUp), c) << "no radius, no circle";
}

TEST(ParabolaTest, HumpAboveTheClimbAndClampedTravel) {
  Vector3 s{0, 1, 0}, e{10, 3, 20};
  // Height at half way is the start's 1, plus half of the climb of 2, plus the full hump of 4. In
  // FixedHeight mode the same 4 is the height itself.
  ExpectNear(Parabola::GetPoint(s, e, 4, 0.5f), {5, 1 + 1 + 4, 10});
  ExpectNear(Parabola::GetPoint(s, e, 4, 0.5f, ParabolaYMode::FixedHeight), {5, 4, 10});
  // FixedHeight never goes below the climb it has to make, and is measured from 0.
  EXPECT_FLOAT_EQ(Parabola::GetPosY_FixedHeight(s, e, 1, 0.5f), 2.f);
  // Beyond the end the travel stops but the hump goes on (t unclamped there).
  Vector3 p = Parabola::GetPoint(s, e, 4, 1.5f);
  EXPECT_FLOAT_EQ(p.x, 10);
  // The hump is 4 * 4 * (t - t * t). At t = 1.5 that is 24 - 36 = -12, and with the end height of
  // 3 the point lies at -9, while x stays at the end's 10.
  EXPECT_FLOAT_EQ(p.y, 3 + 4 * 4 * 1.5f - 4 * 4 * 2.25f);
  // A mode outside the enum gives height 0 instead of falling back on one of the known modes.
  EXPECT_EQ(Parabola::GetPoint(s, e, 4, 0.5f, static_cast<ParabolaYMode>(7)).y, 0.f);
}

TEST(QuadraticEquationTest, ThroughThreePoints) {
  QuadraticEquation up({0, 0}, {1, 1}, {2, 4});
  EXPECT_NEAR(up.A(), 1, 1e-6);
  EXPECT_NEAR(up.B(), 0, 1e-6);
  EXPECT_NEAR(up.C(), 0, 1e-6);
  EXPECT_EQ(up.GetOpenDirection(), OpenDirection::Up);
  QuadraticEquation down({-1, 0}, {0, 3}, {2, 3});  // -x² + 2x + 3
  // x = 1 is the top of this parabola and not one of the three given points, so the check covers
  // the fitted curve and not just its input.
  EXPECT_NEAR(down.GetPoint(1), 4, 1e-5);
  EXPECT_EQ(down.GetOpenDirection(), OpenDirection::Down);
  EXPECT_EQ(QuadraticEquation({0, 0}, {1, 1}, {2, 2}).GetOpenDirection(), OpenDirection::None);  // a line
  // Two points share x = 1 with different heights, so no function of x passes through them; the
  // coefficients stay 0 and no direction is reported.
  QuadraticEquation same_x({1, 0}, {1, 1}, {2, 4});
  EXPECT_EQ(same_x.A(), 0.f);
  EXPECT_EQ(same_x.C(), 0.f);
  EXPECT_EQ(same_x.GetOpenDirection(), OpenDirection::None);
}

TEST(TriangleTest, AreaAndUniformPointsInside) {
  EXPECT_FLOAT_EQ(Triangle::TriArea({0, 0}, {4, 0}, {0, 3}), 6.f);
  EXPECT_FLOAT_EQ(Triangle::TriArea({0, 0}, {0, 3}, {4, 0}), 6.f) << "either winding";
  engine::Random::Seed(3);
  std::vector<Vector2> tri{{0, 0}, {4, 0}, {0, 3}};
  int nearA = 0;
  for (int i = 0; i < 2000; ++i) {
    Vector2 p = Triangle::RandomWithinTriangle(tri[0], tri[1], tri[2]);
    ASSERT_GE(p.x, -1e-5f);
    ASSERT_GE(p.y, -1e-5f);
    // Inside the triangle x / 4 + y / 3 stays at or below 1, the slanted side being where it
    // equals 1.
    ASSERT_LE(p.x / 4 + p.y / 3, 1 + 1e-5f);
    if (p.x / 4 + p.y / 3 < 0.5f) ++nearA;
  }
  // The corner quarter of a triangle holds a quarter of its area.
  EXPECT_NEAR(nearA / 2000.0, 0.25, 0.04);
}

// A simple polygon with n corners splits into n - 2 triangles of three indices each: 6 indices for
// the square, 12 for the six-cornered L shape.
TEST(PolygonTest, TriangulatesConvexAndConcaveInEitherWinding) {
  std::vector<Vector2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_EQ(Polygon::Triangulate(square).size(), 6u);
  std::vector<Vector2> cw(square.rbegin(), square.rend());
  EXPECT_EQ(Polygon::Triangulate(cw).size(), 6u);

  for (auto shape : {kLShape, std::vector<Vector2>(kLShape.rbegin(), kLShape.rend())}) {
    std::vector<TriangleVertices> tris;
    auto idx = Polygon::Triangulate(shape, tris);
    ASSERT_EQ(idx.size(), 12u);
    ASSERT_EQ(tris.size(), 4u);
    float area = 0;
    for (auto& t : tris) {
      area += Triangle::TriArea(t[0], t[1], t[2]);
      // Tests the centre of each triangle, because a matching total area alone does not tell where
      // the triangles lie.
      EXPECT_TRUE(InsidePolygon(shape, (t[0] + t[1] + t[2]) / 3.f)) << "an ear outside the polygon";
    }
    EXPECT_FLOAT_EQ(area, PolygonArea(shape));
  }
  EXPECT_TRUE(Polygon::Triangulate({{0, 0}, {1, 0}}).empty());
}

TEST(IsoscelesTrapezoidTest, RangeAlongTheLegsAndPointsInside) {
  Vector3 tl{-1, 2, 5}, tr{1, 2, 5}, bl{-3, 0, 5}, br{3, 0, 5};
  float lo = 0, hi = 0;
  // The legs lean in from x = 3 at the bottom to x = 1 at height 2, so at height 1 the width runs
  // from -2 to 2. The same slope gives the bound 3 - y for the random points below.
  EXPECT_TRUE(IsoscelesTrapezoid::GetMinMaxAlongLeg(tl, tr, bl, br, 1, lo, hi));
  EXPECT_FLOAT_EQ(lo, -2);
  EXPECT_FLOAT_EQ(hi, 2);
  engine::Random::Seed(5);
  for (int i = 0; i < 200; ++i) {
    Vector3 p = IsoscelesTrapezoid::GetPoint(tl, tr, bl, br);
    ASSERT_EQ(p.z, 5.f);
    ASSERT_LE(std::fabs(p.x), 3 - p.y + 1e-5f);
  }
}

TEST(VectorTest, SignedAnglesAndRotations) {
  EXPECT_FLOAT_EQ(Vector::AngleOfDirection({1, 0, 0}, {0, 1, 0}), 90.f);
  EXPECT_FLOAT_EQ(Vector::AngleOfDirection({0, 1, 0}, {1, 0, 0}), -90.f);
  // The sign follows the axis: turning +x into +z runs against a positive turn about up, hence
  // -90. Without an axis the angle is taken about +z.
  EXPECT_FLOAT_EQ(Vector::AngleOfDirection({1, 0, 0}, {0, 0, 1}, engine::math::kUp), -90.f);
  // A zero vector has no direction, and the result is a plain 0 and not NaN.
  EXPECT_EQ(Vector::AngleOfDirection({0, 0, 0}, {1, 0, 0}), 0.f);

  ExpectNear(Vector::AngleToEuler(90, engine::math::kUp), {0, 90, 0}, 1e-3f);
  // Euler angles come back in the 0 to 360 form, so -90 reads as 270.
  ExpectNear(Vector::AngleToEuler(-90), {0, 0, 270}, 1e-3f);
  ExpectNear(Vector::Rotate(Vector3{0, 0, 1}, 90, engine::math::kUp), {1, 0, 0});
  Vector3 axis;
  EXPECT_NEAR(Vector::QuaternionToAngle(Vector::AngleToQuaternion(40, {0, 1, 0}), axis), 40, 1e-3);
  ExpectNear(axis, {0, 1, 0});
  EXPECT_NEAR(Vector::QuaternionToAngle(Vector::EulerToQuaternion({0, 0, 30}), axis), 30, 1e-3);

  engine::World world;
  world.SetSceneList({{"Main", [](engine::Scene&) {}}});
  world.Boot(0);
  auto* n = world.CreateNode("n");
  n->SetLocalEulerAngles({0, 90, 0});
  Vector::Rotate(n, 90, engine::math::kRight);  // about its own right axis, which points back now
  // After the first turn the node faces +x and its right axis is -z. A quarter turn of +x about -z
  // ends at -y; a turn about the world's right axis would have left it facing +x.
  ExpectNear(n->forward(), {0, -1, 0});
  // The cast picks the node overload; a null node is accepted and nothing happens.
  Vector::Rotate(static_cast<engine::Node*>(nullptr), 90);
}

// Roots are compared exactly and in order. The root with the minus sign comes first, so a negative
// leading coefficient turns the order round: {-1, 0, 4} gives 2 before -2. A double root is listed
// once, a = 0 is solved as a line, and a = b = 0 gives no roots.
TEST(EquationTest, RealRootsOfQuadraticsAndLines) {
  struct Case {
    double a, b, c;
    std::vector<double> roots;
  };
  const Case cases[] = {
      {1, -3, 2, {1, 2}}, {1, 2, 1, {-1}}, {1, 0, 1, {}}, {0, 2, -4, {2}}, {0, 0, 5, {}}, {-1, 0, 4, {2, -2}},
  };
  for (const auto& k : cases) EXPECT_EQ(Equation::SolveQuadraticEquation(k.a, k.b, k.c), k.roots);
  EXPECT_EQ(Equation::SolveQuadraticEquation(1.f, -3.f, 2.f), (std::vector<float>{1, 2}));
}

TEST(NumericTest, ProgressionsFigurateNumbersAndContacts) {
  EXPECT_FLOAT_EQ(Numeric::GetArithmeticProgression(4, 1, 2), 7);
  // The fourth term starting from 2 with ratio 3 is 2 * 27.
  EXPECT_FLOAT_EQ(Numeric::GetGeometricProgression(4, 2, 3), 54);
  EXPECT_EQ(Numeric::GetGeometricProgression(4, 0, 3), 0.f);
  EXPECT_EQ(Numeric::GetSquareNumbers(5), 25);
  // A negative index gives -1 as the mark for no such number, here and for the termial below.
  EXPECT_EQ(Numeric::GetSquareNumbers(-1), -1);
  EXPECT_EQ(Numeric::GetTriangularNumber(4), 10);
  EXPECT_EQ(Numeric::GetTermial(-2), -1);
  // The centres (0, 0) and (3, 4) are 5 apart and the radii 1 and 4 add up to 5, so touching
  // counts. With 3.9 the sum falls short by 0.1.
  EXPECT_TRUE(RelativePosition::CheckCircleTouch(0, 0, 1, 3, 4, 4));  // exactly touching
  EXPECT_FALSE(RelativePosition::CheckCircleTouch(0, 0, 1, 3, 4, 3.9f));

  struct Case {
    int n, a1, sum, d;
    std::vector<int> terms;
  };
  // The step is rounded down to a whole number and the last term takes up the rest. For 4 terms
  // from 1 with sum 20 the exact step is 16 / 6, about 2.67, so d = 2; 1, 3 and 5 make 9 and the
  // last term is 11. With -5 / 3 the step becomes -2.
  const Case cases[] = {
      {4, 1, 20, 2, {1, 3, 5, 11}}, {3, 5, 10, -2, {5, 3, 2}}, {1, 7, 99, 0, {7}}, {0, 7, 99, 0, {}},
  };
  for (const auto& k : cases) {
    // A value no case expects, so the cases with one or no term show that d is written there too.
    int d = 99;
    auto terms = Numeric::GetRoughlyArithmeticProgression(k.n, k.a1, k.sum, d);
    EXPECT_EQ(terms, k.terms) << k.n << "," << k.a1 << "," << k.sum;
    EXPECT_EQ(d, k.d);
    // A single term is the first term whatever the sum asks for, so the total holds from two terms
    // on.
    if (k.n > 1) {
      EXPECT_EQ(std::accumulate(terms.begin(), terms.end(), 0), k.sum);
    }
  }
}

TEST(NumericTest, PrimesUpToMax) {
  EXPECT_EQ(Numeric::GetPrimeNumbers(30), (std::vector<int>{2, 3, 5, 7, 11, 13, 17, 19, 23, 29}));
  // The upper limit itself is included when it is prime.
  EXPECT_EQ(Numeric::GetPrimeNumbers(2), (std::vector<int>{2}));
  EXPECT_TRUE(Numeric::GetPrimeNumbers(1).empty());
  EXPECT_EQ(Numeric::GetPrimeNumbers(100).size(), 25u);
  EXPECT_EQ(Numeric::GetPrimeNumbers(10000).size(), 1229u);
}

TEST(DotsTest, CirclesArcsAndPolygons) {
  auto ccw = DotsCircle::CreateCircleDots({0, 0, 0}, 1, 4, engine::math::kUp, 0, false);
  auto cw = DotsCircle::CreateCircleDots({0, 0, 0}, 1, 4, engine::math::kUp, 0, true);
  // Both directions start from the same dot at 0 degrees and differ in the order of the rest. Four
  // dots are 90 degrees apart, and the start is not repeated at 360.
  const Vector3 expectCcw[] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
  const Vector3 expectCw[] = {{1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}};
  ASSERT_EQ(ccw.size(), 4u);
  ASSERT_EQ(cw.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    ExpectNear(ccw[i], expectCcw[i]);
    ExpectNear(cw[i], expectCw[i]);
  }
  EXPECT_TRUE(DotsCircle::CreateCircleDots({0, 0, 0}, 1, 0, engine::math::kUp, 0, false).empty());

  auto arc = DotsArc::CreateArcDots({0, 0, 0}, 1, 3, 0, 180, engine::math::kUp);
  // Unlike the closed circle, an arc has dots on both ends: three dots over 180 degrees are 180 /
  // 2 = 90 apart.
  ASSERT_EQ(arc.size(), 3u);
  ExpectNear(arc[1], {0, 0, 1});
  ExpectNear(arc[2], {-1, 0, 0});
  // One dot leaves no gap to divide the arc by; it sits at the start angle of 90.
  auto single = DotsArc::CreateArcDots({0, 0, 0}, 1, 1, 90, 180, engine::math::kUp);
  ASSERT_EQ(single.size(), 1u);
  ExpectNear(single[0], {0, 0, 1});

  auto tri = DotsPolygon::CreatePolygonDots({0, 0, 0}, 1, 3, 1, engine::math::kUp, 0, false);
  // Three corners with one cut on each side make 3 * (1 + 1) = 6 dots, corners at even indices and
  // cuts at odd ones.
  ASSERT_EQ(tri.size(), 6u);
  ExpectNear(tri[1], (tri[0] + tri[2]) / 2.f);
  ExpectNear(tri[5], (tri[4] + tri[0]) / 2.f);  // the last side leads back to the first corner
}

TEST(DotsTest, SegmentPointsByRoundingMode) {
  struct Case {
    RoundingMode mode;
    std::size_t count;
  };
  // 10 / 3 is 3.33 steps, so Round and Floor give 3 dots and Ceiling gives 4, the last one at z =
  // 12, past the given end. The first dot is one step away from the start, which gets no dot
  // itself.
  const Case cases[] = {{RoundingMode::Round, 3}, {RoundingMode::Ceiling, 4}, {RoundingMode::Floor, 3}};
  for (const auto& k : cases) {
    auto dots = DotsSegment::CreateSegmentDots({0, 0, 0}, {0, 0, 10}, 3, k.mode);
    ASSERT_EQ(dots.size(), k.count);
    ExpectNear(dots.front(), {0, 0, 3});
    ExpectNear(dots.back(), {0, 0, 3.f * k.count});
  }
  // Three ways to get no dots: a spacing of 0, a segment shorter than one step when rounding down,
  // and a mode outside the enum.
  EXPECT_TRUE(DotsSegment::CreateSegmentDots({0, 0, 0}, {0, 0, 10}, 0, RoundingMode::Round).empty());
  EXPECT_TRUE(DotsSegment::CreateSegmentDots({0, 0, 0}, {0, 0, 1}, 3, RoundingMode::Floor).empty());
  EXPECT_TRUE(DotsSegment::CreateSegmentDots({0, 0, 0}, {0, 0, 10}, 3, static_cast<RoundingMode>(9)).empty());
}

namespace {
struct Dot : engine::Component {};
// Has no behaviour of its own; it is the component the create arguments name to run their routine.
struct Host : engine::Component {};

struct DotsInstanceTest : ::testing::Test {
  engine::World world;
  engine::Node* parent = nullptr;
  Host* host = nullptr;
  // Passed to every create call as the event that ends its routine; Destroying raises it.
  engine::Signal<DotsInstanceTest> destroying;
  void Destroying() { destroying.Raise(); }
  engine::Template dot{"Dot", [](engine::Node& n) { n.AddComponent<Dot>(); }};
  void SetUp() override {
    world.SetSceneList({{"Main", [](engine::Scene&) {}}});
    world.Boot(0);
    parent = world.CreateNode("Ring");
    // Away from the origin, so a ring placed about the world's origin and not about its parent
    // would show up in the positions.
    parent->SetPosition({5, 0, 0});
    host = world.CreateNode("Host")->AddComponent<Host>();
    world.Step(1 / 60.f);
  }
  // Counts the dots wherever their holder is at the moment: a scene root named Center while the
  // ring is being filled, a child of the parent once it is complete. Before the holder exists the
  // count is 0.
  std::size_t Made() const {
    auto* center = parent->Find("Center");
    if (center) return center->childCount();
    auto* loose = world.activeScene()->FindRoot("Center");
    return loose ? loose->childCount() : 0;
  }
};
}  // namespace

TEST_F(DotsInstanceTest, CircleFillsAFewPerFrameThenParentsTheRing) {
  std::vector<Dot*> done;
  int calls = 0;
  DotsCircleAndInstanceArgs<Dot> args;
  args.InitCreateArgs(host);
  args.InitCircleArgs(2, 7, engine::math::kUp, 0, false);
  args.InitInstanceArgs(dot, parent, {0.5f, 0.5f, 0.5f}, 3);
  args.CompletedCallback = [&](const std::vector<Dot*>& made) {
    done = made;
    ++calls;
  };
  DotsCircle::CreateCircle(args, destroying);
  EXPECT_EQ(Made(), 0u) << "the routine waits a frame first";

  std::vector<std::size_t> perFrame;
  for (int f = 0; f < 4; ++f) {
    world.Step(1 / 60.f);
    perFrame.push_back(Made());
  }
  // Seven dots at three a frame: the first working frame makes one, the next two add three each,
  // and the fourth step adds nothing.
  EXPECT_EQ(perFrame, (std::vector<std::size_t>{1, 4, 7, 7}));
  ASSERT_EQ(calls, 1);
  ASSERT_EQ(done.size(), 7u);
  auto* center = parent->Find("Center");
  ASSERT_NE(center, nullptr);
  for (std::size_t i = 0; i < done.size(); ++i) {
    engine::Node& n = done[i]->node();
    EXPECT_EQ(n.parent(), center);
    // Dot i sits at i * 360 / 7 degrees, so the callback's list is in ring order.
    ExpectNear(n.position(), Circle::GetPoint({5, 0, 0}, 2, 360.f / 7 * i, engine::math::kUp), 1e-4f);
    ExpectNear(n.forward(), engine::math::Normalized(Vector3{5, 0, 0} - n.position()), 1e-4f);
    ExpectNear(n.localScale(), {0.5f, 0.5f, 0.5f});
  }
}

TEST_F(DotsInstanceTest, DestroyingEventStopsTheRoutine) {
  DotsPolygonAndInstanceArgs<engine::Node> args;
  args.InitCreateArgs(host);
  args.InitCircleArgs(1, 4, engine::math::kForward, 0, false);
  args.NumberOfCuts = 1;
  args.InitInstanceArgs(dot, parent, {1, 1, 1}, 1);
  bool completed = false;
  args.CompletedCallback = [&](const std::vector<engine::Node*>&) { completed = true; };
  DotsPolygon::CreatePolygon(args, destroying);
  world.Step(1 / 60.f);
  world.Step(1 / 60.f);
  EXPECT_EQ(Made(), 2u);
  Destroying();
  // The polygon has 8 dots and gets one a frame, so ten more frames would have finished it had the
  // routine gone on. The two dots already made stay.
  for (int f = 0; f < 10; ++f) world.Step(1 / 60.f);
  EXPECT_EQ(Made(), 2u);
  EXPECT_FALSE(completed);
}

TEST_F(DotsInstanceTest, SegmentPlacesPlainChildrenAndNeedsOnlyABehaviour) {
  SegmentObjectsArgs<Dot> args;
  args.Behaviour = host;
  args.CountPerFrame = 10;
  args.Template = dot;
  args.Parent = parent;
  args.Start = {0, 0, 0};
  args.ApproximatelyEnd = {0, 0, 10};
  args.Space = 3;
  args.Scale = {2, 2, 2};
  std::vector<Dot*> done;
  args.CompletedCallback = [&](const std::vector<Dot*>& made) { done = made; };
  // Turned and off the origin on purpose: the dots below still lie on the world segment, while
  // their local rotation is identity, so they take on the parent's turn.
  parent->SetEulerAngles({0, 45, 0});
  DotsSegment::CreateSegment(args, destroying);
  for (int f = 0; f < 3; ++f) world.Step(1 / 60.f);
  ASSERT_EQ(done.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(done[i]->node().parent(), parent);
    ExpectNear(done[i]->node().position(), {0, 0, 3.f * (i + 1)}, 1e-4f);
    EXPECT_TRUE(done[i]->node().localRotation() == engine::math::Identity());
  }

  SegmentObjectsArgs<Dot> none = args;
  // A copy of arguments that worked a moment ago, now without the component to run on; the second
  // set has a host but no parent. Neither makes anything, so the parent keeps its three children
  // and no Center is left in the scene.
  none.Behaviour = nullptr;
  DotsSegment::CreateSegment(none, destroying);
  DotsCircleAndInstanceArgs<Dot> noParent;
  noParent.InitCreateArgs(host);
  noParent.InitCircleArgs(1, 3, engine::math::kUp, 0, false);
  noParent.InstanceArgs.Template = dot;
  DotsCircle::CreateCircle(noParent, destroying);
  for (int f = 0; f < 3; ++f) world.Step(1 / 60.f);
  EXPECT_EQ(parent->childCount(), 3u);
  EXPECT_EQ(world.activeScene()->FindRoot("Center"), nullptr);
}
