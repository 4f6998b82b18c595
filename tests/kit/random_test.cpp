// Random helpers: weighted draws in percent, distinct integers, points on circles, in rectangles
// and in polygons, and the random sign. Draws come from the seeded engine generator.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "essential/difficulty/percent_draw.h"
#include "kit/geometry/polygon.h"
#include "kit/random/random.h"

using morvik::essential::PercentDraw;
using morvik::kit::Random;
using morvik::kit::TriangleVertices;
using engine::Vector2;
using engine::Vector3;

namespace {
// Checks the random helpers in two ways: edge cases with a fixed answer are compared exactly, and
// drawn results are tested for their bounds on each draw and for their share over thousands of
// draws. SetUp seeds the shared engine generator before every test, so a run repeats the same
// draws and the tolerances do not fail by chance from one run to the next. Changing how many draws
// a helper makes shifts the values that follow within the same test.
struct RandomTest : ::testing::Test {
  void SetUp() override { engine::Random::Seed(42); }
};
}  // namespace

// The index is the first whose running sum is greater than r. With {67, 33} the sums are 67 and
// 100, so 66 gives 0 and 67 gives 1. With {30, 30} the sums end at 60, so r = 60 finds none and
// gives -1. An entry of 0 percent can never be met, even by r = 0.
TEST_F(RandomTest, PercentDrawWalksTheRunningSum) {
  struct Case {
    std::vector<int> percents;
    int r;
    int index;
  };
  const Case cases[] = {
      {{50, 50}, 0, 0},  {{50, 50}, 49, 0},  {{50, 50}, 50, 1}, {{50, 50}, 99, 1}, {{67, 33}, 66, 0},
      {{67, 33}, 67, 1}, {{30, 30}, 59, 1},  {{30, 30}, 60, -1}, {{30, 30}, 99, -1}, {{}, 0, -1},
      {{0, 100}, 0, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentDraw::IndexFor(c.percents, c.r), c.index) << "r=" << c.r;
}

TEST_F(RandomTest, RandomByProbabilityOverArrays) {
  std::map<int, int> seen;
  for (int i = 0; i < 4000; ++i) ++seen[Random::RandomByProbability<int>({1, 2}, {30, 30})];
  // The percents add up to 60, so the other 40 percent of draws give int's default 0, which is not
  // one of the offered values.
  EXPECT_NEAR(seen[0] / 4000.0, 0.40, 0.03) << "short percents give the default value";
  EXPECT_NEAR(seen[1] / 4000.0, 0.30, 0.03);
  EXPECT_NEAR(seen[2] / 4000.0, 0.30, 0.03);
  EXPECT_EQ(Random::RandomByProbability<int>({1, 2}, {100}), 0) << "arrays of different lengths";
  EXPECT_EQ(Random::RandomByProbability<std::string>({"a"}, {100}), "a");
}

TEST_F(RandomTest, RandomByProbabilityOverPairsNeedsExactlyAHundred) {
  std::string out = "unset";
  EXPECT_FALSE(Random::RandomByProbability<std::string>({{"a", 50}, {"b", 40}}, out));
  EXPECT_FALSE(Random::RandomByProbability<std::string>({}, out));
  // A refused draw leaves the caller's variable as it was.
  EXPECT_EQ(out, "unset");
  // Negative weights do not count towards the hundred.
  EXPECT_TRUE(Random::RandomByProbability<std::string>({{"a", 100}, {"b", -5}}, out));
  EXPECT_EQ(out, "a");
  int a = 0;
  for (int i = 0; i < 4000; ++i) {
    ASSERT_TRUE(Random::RandomByProbability<std::string>({{"a", 25}, {"b", 75}}, out));
    a += out == "a";
  }
  EXPECT_NEAR(a / 4000.0, 0.25, 0.03);
}

TEST_F(RandomTest, RangeGivesDistinctIntegers) {
  EXPECT_EQ(Random::Range(0, 5, 5, true), (std::vector<int>{0, 1, 2, 3, 4}));
  // Requests that cannot be met give an empty list and not a shorter one: six distinct values out
  // of five, an empty range, or a count of 0.
  EXPECT_TRUE(Random::Range(0, 5, 6, false).empty());
  EXPECT_TRUE(Random::Range(5, 5, 1, false).empty());
  EXPECT_TRUE(Random::Range(0, 5, 0, false).empty());
  std::set<int> firsts;
  for (int i = 0; i < 200; ++i) {
    auto r = Random::Range(10, 20, 7, false);
    ASSERT_EQ(r.size(), 7u);
    std::set<int> distinct(r.begin(), r.end());
    ASSERT_EQ(distinct.size(), 7u);
    ASSERT_GE(*distinct.begin(), 10);
    // The upper bound is exclusive, as in the ascending case above, where 0 to 5 gives 0 up to 4.
    ASSERT_LT(*distinct.rbegin(), 20);
    firsts.insert(r[0]);
    auto one = Random::Range(-3, 0, 1, false);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_TRUE(one[0] >= -3 && one[0] < 0);
  }
  EXPECT_EQ(firsts.size(), 10u) << "every value can come first";
}

TEST_F(RandomTest, PointsOnCirclesAndInRectangles) {
  Vector3 c{1, 1, 1};
  // Equal angles leave no arc to draw from, and the centre comes back, as it does for a radius of
  // 0.
  EXPECT_EQ(Random::GetPointOnCircle(c, 2, engine::math::kUp, 30, 30), c);
  EXPECT_EQ(Random::GetPointOnCircle(c, 0, engine::math::kUp, 0, 90), c);
  for (int i = 0; i < 100; ++i) {
    Vector3 p = Random::GetPointOnCircle(c, 2, engine::math::kUp, 0, 90);
    ASSERT_NEAR(glm::length(p - c), 2, 1e-5);
    ASSERT_EQ(p.y, 1.f);
    ASSERT_GE(p.x, 1 - 1e-5f);
    ASSERT_GE(p.z, 1 - 1e-5f);
    // The two corners may come in any order on each axis; here y runs from 3 down to -4.
    Vector2 q = Random::GetPointInsideRect({-1, 3}, {2, -4});
    ASSERT_TRUE(q.x >= -1 && q.x <= 2 && q.y >= -4 && q.y <= 3);
  }
}

TEST_F(RandomTest, PolygonPointsAreInsideAndTrianglesWeightedByArea) {
  const std::vector<Vector2> lShape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  auto points = Random::RandomPointsWithinPolygon(lShape, 500);
  ASSERT_EQ(points.size(), 500u);
  int upperArm = 0;
  for (auto p : points) {
    ASSERT_TRUE(p.x >= -1e-5f && p.y >= -1e-5f && p.x <= 2 + 1e-5f && p.y <= 2 + 1e-5f);
    ASSERT_FALSE(p.x > 1 + 1e-5f && p.y > 1 + 1e-5f) << "a point in the notch";
    upperArm += p.y > 1;
  }
  // The upper arm is one of the three unit squares that make up the L, so an even spread puts a
  // third of the points there.
  EXPECT_NEAR(upperArm / 500.0, 1 / 3.0, 0.07);
  EXPECT_TRUE(Random::RandomPointsWithinPolygon({{0, 0}, {1, 1}}, 5).empty());

  // The areas are 1 and 3, so weighting by area picks the second triangle in 3 of 4 draws, where
  // an even choice would give half. The triangles are told apart by the x of their first corner.
  std::vector<TriangleVertices> tris{{{{0, 0}, {1, 0}, {0, 2}}}, {{{10, 0}, {13, 0}, {10, 2}}}};
  int second = 0;
  for (int i = 0; i < 4000; ++i) second += (*Random::PickRandomTriangle(tris))[0].x == 10;
  EXPECT_NEAR(second / 4000.0, 0.75, 0.03);
  EXPECT_FALSE(Random::PickRandomTriangle({}).has_value());
  // With nothing to pick from, this one gives the origin, which a caller cannot tell from a real
  // point, while the triangle picker gives an empty optional.
  EXPECT_EQ(Random::PickRandomPoint({}), (Vector2{0, 0}));
}

TEST_F(RandomTest, SignIsPlusOrMinusOne) {
  int plus = 0;
  for (int i = 0; i < 2000; ++i) {
    int s = morvik::kit::Random::Sign();
    ASSERT_TRUE(s == 1 || s == -1);
    plus += s == 1;
  }
  // The share scatters by about 0.011 over 2000 draws, so 0.05 is a wide margin for an even sign.
  EXPECT_NEAR(plus / 2000.0, 0.5, 0.05);
}
