// Ease curves at known points and paths measured by arc length.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/ease.h"
#include "engine/tween/path.h"

using namespace engine;
using namespace engine::tween;

namespace {
// Walks the enum values up from 0 until one fails the trip through EaseName and EaseFromName, so
// the list follows the enum without being kept by hand. It needs the values to be contiguous from
// 0: a gap would end the walk early.
std::vector<Ease> AllEases() {
  std::vector<Ease> out;
  for (int i = 0;; ++i) {
    auto e = static_cast<Ease>(i);
    if (!EaseFromName(EaseName(e)) || *EaseFromName(EaseName(e)) != e) break;
    out.push_back(e);
  }
  return out;
}
}  // namespace

TEST(Ease, KnownValues) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // The figures follow from the curve formulas: InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and
  // InExpo at 0.5 is 2^-5 = 0.03125. InBack is negative here, about -0.088.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::InSine, 0.5f, 1 - std::cos(0.785398163f)},
      {Ease::OutSine, 0.5f, std::sin(0.785398163f)},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 1 - 0.765625f},
      {Ease::InOutBounce, 0.5f, 0.5f},
      {Ease::InOutElastic, 0.5f, 0.5f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
  auto eases = AllEases();
  // The fixed count catches a walk that stopped early, which would otherwise let the loop pass on
  // too few eases. It has to change when an ease is added.
  ASSERT_EQ(eases.size(), 31u);
  for (Ease e : eases) {
    EXPECT_NEAR(Evaluate(e, 0), 0, 1e-5f) << EaseName(e);
    EXPECT_NEAR(Evaluate(e, 1), 1, 1e-5f) << EaseName(e);
  }
}

TEST(Ease, BackAndElasticLeaveTheRangeBounceDoesNot) {
  float maxOutBack = 0, minInBack = 0, maxOutElastic = 0, maxBounce = 0;
  for (int i = 0; i <= 1000; ++i) {
    float t = i / 1000.f;
    maxOutBack = std::fmax(maxOutBack, Evaluate(Ease::OutBack, t));
    minInBack = std::fmin(minInBack, Evaluate(Ease::InBack, t));
    maxOutElastic = std::fmax(maxOutElastic, Evaluate(Ease::OutElastic, t));
    maxBounce = std::fmax(maxBounce, Evaluate(Ease::OutBounce, t));
  }
  // An overshoot of 1.70158 carries the back curves about 0.1 past the range, so a limit of 0.05
  // leaves room.
  EXPECT_GT(maxOutBack, 1.05f);
  EXPECT_LT(minInBack, -0.05f);
  EXPECT_GT(maxOutElastic, 1.05f);
  EXPECT_LE(maxBounce, 1.f + 1e-6f);
  // A larger overshoot goes further.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.6f, 4.f, kDefaultPeriod), Evaluate(Ease::OutBack, 0.6f));
}

TEST(Ease, NamesRoundTrip) {
  EXPECT_EQ(EaseName(Ease::InOutBounce), "InOutBounce");
  EXPECT_EQ(EaseFromName("OutBack"), Ease::OutBack);
  EXPECT_FALSE(EaseFromName("Wobbly").has_value());
}

TEST(Path, LinearPathIsMeasuredByArcLength) {
  // Two legs of 10 make a length of 20, so 0.75 lies at distance 15, 5 up the second leg.
  // Fractions outside 0 .. 1 stop at the ends.
  Path p({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, PathType::Linear, 10);
  EXPECT_FLOAT_EQ(p.Length(), 20);
  auto near = [](Vector3 a, Vector3 b) { return glm::length(a - b) < 1e-4f; };
  EXPECT_TRUE(near(p.PointAt(0.5f), {10, 0, 0}));
  EXPECT_TRUE(near(p.PointAt(0.75f), {10, 5, 0}));
  EXPECT_TRUE(near(p.PointAt(-1), {0, 0, 0}));
  EXPECT_TRUE(near(p.PointAt(2), {10, 10, 0}));
}

TEST(Path, CatmullRomPassesThroughEveryWaypointAtEvenSpeed) {
  std::vector<Vector3> pts{{0, 0, 0}, {5, 3, 0}, {10, 0, 2}, {15, 4, 1}};
  Path p(pts, PathType::CatmullRom, 20);
  for (auto& w : pts) {
    float best = 1e9f;
    // The path is over 18 units long, so 2001 samples lie about 0.01 apart and the nearest can
    // miss a waypoint by far less than 0.02.
    for (int i = 0; i <= 2000; ++i) best = std::fmin(best, glm::length(p.PointAt(i / 2000.f) - w));
    EXPECT_LT(best, 0.02f) << w.x;
  }
  // Equal steps of distance give (nearly) equal steps of space.
  float step = p.Length() / 50;
  for (int i = 0; i < 50; ++i) {
    // A chord is never longer than its arc, so bends pull it slightly under step; 5 percent covers
    // that.
    float chord = glm::length(p.PointAtDistance(step * (i + 1)) - p.PointAtDistance(step * i));
    EXPECT_NEAR(chord, step, step * 0.05f);
  }
}

TEST(Path, DegeneratePathsAreSafe) {
  EXPECT_EQ(Path({}, PathType::CatmullRom, 10).PointAt(0.5f), Vector3(0, 0, 0));
  Path single({{1, 2, 3}}, PathType::CatmullRom, 10);
  EXPECT_EQ(single.PointAt(0.5f), Vector3(1, 2, 3));
  // Coinciding waypoints leave no length to divide by. A NaN from that division would fail the
  // comparison below, since NaN equals nothing.
  Path same({{1, 1, 1}, {1, 1, 1}}, PathType::CatmullRom, 0);
  EXPECT_EQ(same.Length(), 0);
  EXPECT_EQ(same.PointAt(0.5f), Vector3(1, 1, 1));
}
