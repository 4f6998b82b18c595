// Screen adaptation: field of view by aspect, extra world width, safe-area paddings and adapters.
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "essential/screen/orthographic_range.h"
#include "essential/screen/safe_area.h"
#include "essential/screen/screen_compatibility.h"

using namespace morvik::essential;
using engine::Screen;

namespace {
struct ScreenCompatibilityTest : ::testing::Test {
  engine::World world;  // its teardown resets the screen and the static state
};

// A screen of the given aspect (width over height) at 10000 pixels high.
void SetAspect(float aspect) { Screen::SetSize(static_cast<int>(std::lround(aspect * 10000)), 10000); }
}  // namespace

TEST_F(ScreenCompatibilityTest, FieldOfViewFollowsTheAspect) {
  struct Case {
    int w, h;
    float fov;
    float tolerance;
  };
  // At 9:16 or wider the result is the second argument, 60. Narrower screens follow a line that
  // reaches 70 about 0.1004 below 0.5625: 1125 / 2436 = 0.4618 lies 0.1007 below, which gives 60 +
  // 10 * 0.1007 / 0.1004 = 70.03.
  const Case cases[] = {
      {1080, 1920, 60.f, 0},      // 9:16
      {720, 1280, 60.f, 0},       // 9:16, smaller
      {1536, 2048, 60.f, 0},      // tablet, wider
      {1125, 2436, 70.03f, 0.005f},
      {1080, 2340, 70.05f, 0.005f},
      {5616, 10000, 60.f, 0},     // 0.5616 rounds to 0.562: still standard
  };
  for (const auto& c : cases) {
    Screen::SetSize(c.w, c.h);
    EXPECT_NEAR(ScreenCompatibility::GetFOV(70, 60), c.fov, c.tolerance) << c.w << "x" << c.h;
  }
  // 0.5614 rounds to 0.561: on the line, just above 60.
  SetAspect(0.5614f);
  float a = ScreenCompatibility::GetScreenAspect();
  // Rounding to three decimals only decides whether the screen is standard; the line itself uses
  // the unrounded aspect. Here that adds 10 * 0.0011 / 0.1004, about 0.11 degrees.
  EXPECT_FLOAT_EQ(ScreenCompatibility::GetFOV(70, 60), 60.f + 10.f * (a - 0.5625f) / -0.1004146933555603f);
  EXPECT_GT(ScreenCompatibility::GetFOV(70, 60), 60.f);
  // Narrower than the reference phone: the line goes on.
  SetAspect(0.42f);
  // The line is not clamped at the first argument: 0.42 lies 0.1425 below 0.5625 and gives about
  // 74.2.
  EXPECT_GT(ScreenCompatibility::GetFOV(70, 60), 70.f);
}

TEST_F(ScreenCompatibilityTest, WorldWidthRedundancyOnlyOnWideScreens) {
  Screen::SetSize(1536, 2048);
  // The aspect is 0.75, which is 0.1875 above 0.5625; times a world height of 10 that is 1.875
  // units of extra width.
  EXPECT_FLOAT_EQ(ScreenCompatibility::GetWorldWidthRedundancy(), 1.875f);
  Screen::SetSize(1080, 1920);
  EXPECT_EQ(ScreenCompatibility::GetWorldWidthRedundancy(), 0.f);
  Screen::SetSize(1125, 2436);
  // A narrower screen gives 0 and not a negative width.
  EXPECT_EQ(ScreenCompatibility::GetWorldWidthRedundancy(), 0.f);
}

TEST_F(ScreenCompatibilityTest, InitMeasuresRatiosAndSafeAreaPaddings) {
  // The stored measurements are 0 until Init has run, so code that reads them has to come after
  // it.
  EXPECT_EQ(ScreenCompatibility::ScreenAspect(), 0.f);
  Screen::SetSize(1125, 2436);
  // The rectangle is x, y, width and height from the bottom left, so it leaves 102.5 pixels free
  // below and 132 above.
  Screen::SetSafeArea({0.f, 102.5f, 1125.f, 2436.f - 102.5f - 132.f});
  ScreenCompatibility::Init();
  EXPECT_FLOAT_EQ(ScreenCompatibility::ScreenAspect(), 1125.f / 2436.f);
  EXPECT_FLOAT_EQ(ScreenCompatibility::WorldScreenRatio(), 10.f / 2436.f);
  EXPECT_FLOAT_EQ(ScreenCompatibility::ScalingRatio(), (1125.f / 2436.f) / 0.5625f);
  EXPECT_EQ(ScreenCompatibility::PaddingBottomInPixel(), 102);  // 102.5, halves to even
  EXPECT_EQ(ScreenCompatibility::PaddingTopInPixel(), 132);
  EXPECT_EQ(ScreenCompatibility::PaddingLeftInPixel(), 0);
  EXPECT_EQ(ScreenCompatibility::PaddingRightInPixel(), 0);
  // The same padding in world units: 132 pixels at 10 units per 2436 pixels are about 0.54.
  EXPECT_FLOAT_EQ(ScreenCompatibility::PaddingTop(), 132 * 10.f / 2436.f);
  EXPECT_TRUE(ScreenCompatibility::IsSafeAreaLessThanScreenArea());

  Screen::SetSize(1080, 1920);
  // The ratios are a snapshot, so Init has to run again after the screen size changes.
  ScreenCompatibility::Init();
  EXPECT_EQ(ScreenCompatibility::ScalingRatio(), 1.f);
  EXPECT_FALSE(ScreenCompatibility::IsSafeAreaLessThanScreenArea());
  EXPECT_EQ(ScreenCompatibility::PaddingTop(), 0.f);
}

TEST_F(ScreenCompatibilityTest, NeedInterveneByAspectOrientationAndSafeArea) {
  // A standard phone before Init() must not count as a tall one.
  Screen::SetSize(1080, 1920);
  EXPECT_FALSE(ScreenCompatibility::IsAspectLessThanStandard());
  EXPECT_FALSE(ScreenCompatibility::NeedIntervene(false));

  Screen::SetSize(1080, 2340);
  ScreenCompatibility::Init();
  // With true only the aspect is judged, and 1080 / 2340 = 0.46 is narrow enough; with false the
  // safe area counts as well, as the last case shows.
  EXPECT_TRUE(ScreenCompatibility::NeedIntervene(true));
  Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
  EXPECT_FALSE(ScreenCompatibility::IsAspectLessThanStandard()) << "landscape never counts as narrow";
  Screen::SetOrientation(engine::ScreenOrientation::PortraitUpsideDown);
  EXPECT_TRUE(ScreenCompatibility::IsAspectLessThanStandard());

  // A notch on a 9:16 phone: only the safe-area test asks for intervention.
  Screen::SetSize(1080, 1920);
  // The safe area ends 60 pixels below the top edge of a 1920 pixel screen whose aspect is still
  // standard.
  Screen::SetSafeArea({0, 0, 1080, 1860});
  ScreenCompatibility::Init();
  EXPECT_FALSE(ScreenCompatibility::NeedIntervene(true));
  EXPECT_TRUE(ScreenCompatibility::NeedIntervene(false));
}

TEST_F(ScreenCompatibilityTest, AdaptSafeAreaOffsetsOrScalesOnlyWhenNeeded) {
  world.SetSceneList({{"Main", [](engine::Scene&) {}}});
  world.Boot(0);
  auto* n = world.CreateNode("panel");
  n->SetLocalPosition({1, 2, 3});
  SafeAreaParam p{false, {0.5f, -1.f}, 0.8f};

  Screen::SetSize(1080, 1920);
  SafeAreaCompatibility::AdaptSafeArea(n, SafeAreaMode::Offset, p);
  EXPECT_EQ(n->localPosition(), (engine::Vector3{1, 2, 3})) << "a standard screen is left alone";

  Screen::SetSize(1080, 2340);
  SafeAreaCompatibility::AdaptSafeArea(n, SafeAreaMode::Offset, p);
  // The offset (0.5, -1) is added to x and y, turning (1, 2) into (1.5, 1); z is left as it was.
  EXPECT_EQ(n->localPosition(), (engine::Vector3{1.5f, 1, 3}));
  SafeAreaCompatibility::AdaptSafeArea(n, SafeAreaMode::Scale, p);
  EXPECT_EQ(n->localScale(), (engine::Vector3{0.8f, 0.8f, 0.8f}));
  // Mode None and a null node are both accepted and change nothing.
  SafeAreaCompatibility::AdaptSafeArea(n, SafeAreaMode::None, p);
  SafeAreaCompatibility::AdaptSafeArea(nullptr, SafeAreaMode::Scale, p);
  EXPECT_EQ(n->localPosition(), (engine::Vector3{1.5f, 1, 3}));
}

TEST(OrthographicRangeTest, EdgesFollowCentreAndSize) {
  // Centre (1, 2), width 4 and height 6: left is 1 - 2 = -1, top is 2 + 3 = 5; the z of the
  // position plays no part.
  OrthographicRange r({1, 2, -10}, 4, 6);
  EXPECT_EQ(r.Left, -1.f);
  EXPECT_EQ(r.Right, 3.f);
  EXPECT_EQ(r.Top, 5.f);
  EXPECT_EQ(r.Bottom, -1.f);
  // A new width keeps the centre, so the left edge moves to 1 - 1 = 0.
  r.SetWidth(2);
  EXPECT_EQ(r.Left, 0.f);
  r.SetPosition({0, 0, 0});
  EXPECT_EQ(r.Top, 3.f);
  // The edges are plain fields: writing one does not move the opposite edge, so Bottom stays at 0
  // - 3 = -3.
  r.Top = 7;  // one edge only
  EXPECT_EQ(r.Bottom, -3.f);
}
