/*
 * Derives screen figures from the current pixel size, orientation and safe area. Init stores the
 * aspect, the world units per pixel, the scaling ratio and the paddings in one process-wide State,
 * which the plain getters read back. GetFOV, GetWorldWidthRedundancy and the safe-area test
 * measure the live screen instead and work without Init. Stored figures do not follow a later
 * change of screen size until the Init steps run again.
 */
#include "essential/screen/screen_compatibility.h"

#include "engine/core/screen.h"
#include "engine/core/statics.h"
#include "engine/math/math.h"

namespace morvik::essential {
namespace {
struct State {
  float ScreenAspect = 0, WorldScreenRatio = 0, ScalingRatio = 0;
  int m_PaddingBottomInPixel = 0, m_PaddingTopInPixel = 0, m_PaddingLeftInPixel = 0, m_PaddingRightInPixel = 0;
  // World values are computed when the pixel padding is set; a later change of WorldScreenRatio
  // does not update them.
  float PaddingBottom = 0, PaddingTop = 0, PaddingLeft = 0, PaddingRight = 0;
};
State& S() { return engine::ProcessSingleton<State>(); }

// The single-precision value of iPhoneXAspect - StandardPortraitAspect.
constexpr float kAspectSpan = -0.1004146933555603f;
}  // namespace

// Both sides become float before dividing; integer division would turn 1080 / 1920 into 0 instead
// of 0.5625.
float ScreenCompatibility::GetScreenAspect() {
  return static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
}

// Rounding both aspects to 3 decimals keeps tiny pixel differences from counting as a narrower
// screen. Example with 70 and 60 degrees: an aspect of 0.5 gives 60 + 10 * (-0.0625 / -0.1004),
// about 66.2. Nothing clamps the result, so a screen narrower than the reference phone goes above
// 70.
float ScreenCompatibility::GetFOV(float iPhoneXFOV, float standardFOV) {
  float a = GetScreenAspect();
  if (engine::math::RoundDigits(a, 3) >= engine::math::RoundDigits(StandardPortraitAspect, 3)) return standardFOV;
  return standardFOV + (iPhoneXFOV - standardFOV) * (a - StandardPortraitAspect) / kAspectSpan;
}

// A 3:4 screen has aspect 0.75, so it shows 7.5 - 5.625 = 1.875 extra units.
float ScreenCompatibility::GetWorldWidthRedundancy() {
  float r = GetScreenAspect() * cWorldHeight - StandardPortraitAspect * cWorldHeight;
  return r > 0 ? r : 0.f;
}

// The order matters: the scaling ratio reads the stored aspect, and the padding setters multiply
// by WorldScreenRatio, so paddings set before that ratio would get a world value of 0 on the first
// run.
void ScreenCompatibility::Init() {
  InitScreenAspect();
  InitScreenWorldRatio();
  InitScalingRatio();
  InitSafeAreaPadding();
}

void ScreenCompatibility::InitScreenAspect() { S().ScreenAspect = GetScreenAspect(); }

void ScreenCompatibility::InitScreenWorldRatio() {
  S().WorldScreenRatio = cWorldHeight / static_cast<float>(engine::Screen::height());
}

// Shrinks in proportion to the missing width: a portrait aspect of 0.45 gives 0.45 / 0.5625 = 0.8.
// Wider screens and landscape keep 1.
void ScreenCompatibility::InitScalingRatio() {
  S().ScalingRatio = IsAspectLessThanStandard() ? S().ScreenAspect / StandardPortraitAspect : 1.f;
}

// The safe rectangle is measured from the bottom-left corner, so the top and right paddings are
// what remains beyond yMax and xMax.
void ScreenCompatibility::InitSafeAreaPadding() {
  engine::Rect safe = engine::Screen::safeArea();
  float w = static_cast<float>(engine::Screen::width());
  float h = static_cast<float>(engine::Screen::height());
  SetPaddingBottomInPixel(engine::math::RoundToEvenInt(safe.y));
  SetPaddingTopInPixel(engine::math::RoundToEvenInt(h - safe.yMax()));
  SetPaddingLeftInPixel(engine::math::RoundToEvenInt(safe.x));
  SetPaddingRightInPixel(engine::math::RoundToEvenInt(w - safe.xMax()));
}

// Orientation is read live while the aspect prefers the stored value. Landscape orientations
// return false whatever the aspect.
bool ScreenCompatibility::IsAspectLessThanStandard() {
  auto o = engine::Screen::orientation();
  if (o != engine::ScreenOrientation::Portrait && o != engine::ScreenOrientation::PortraitUpsideDown) return false;
  // An aspect of 0 only means Init() has not run; judging it as "narrower than standard" would
  // make every portrait phone look like a tall one.
  float aspect = S().ScreenAspect > 0 ? S().ScreenAspect : GetScreenAspect();
  return engine::math::RoundDigits(aspect, 3) < engine::math::RoundDigits(StandardPortraitAspect, 3);
}

bool ScreenCompatibility::IsSafeAreaLessThanScreenArea() {
  engine::Rect safe = engine::Screen::safeArea();
  return safe.width < static_cast<float>(engine::Screen::width()) ||
         safe.height < static_cast<float>(engine::Screen::height());
}

// With onlyIPhoneX set, a safe area smaller than the screen is not enough; the screen must also be
// a narrow portrait one.
bool ScreenCompatibility::NeedIntervene(bool onlyIPhoneX) {
  if (onlyIPhoneX) return IsAspectLessThanStandard();
  return IsSafeAreaLessThanScreenArea() || IsAspectLessThanStandard();
}

float ScreenCompatibility::ScreenAspect() { return S().ScreenAspect; }
float ScreenCompatibility::WorldScreenRatio() { return S().WorldScreenRatio; }
float ScreenCompatibility::ScalingRatio() { return S().ScalingRatio; }

int ScreenCompatibility::PaddingBottomInPixel() { return S().m_PaddingBottomInPixel; }
int ScreenCompatibility::PaddingTopInPixel() { return S().m_PaddingTopInPixel; }
int ScreenCompatibility::PaddingLeftInPixel() { return S().m_PaddingLeftInPixel; }
int ScreenCompatibility::PaddingRightInPixel() { return S().m_PaddingRightInPixel; }

// On a screen 2000 pixels high the ratio is 10 / 2000 = 0.005, so a padding of 100 pixels becomes
// 0.5 world units.
void ScreenCompatibility::SetPaddingBottomInPixel(int p) {
  S().m_PaddingBottomInPixel = p;
  S().PaddingBottom = S().WorldScreenRatio * static_cast<float>(p);
}
void ScreenCompatibility::SetPaddingTopInPixel(int p) {
  S().m_PaddingTopInPixel = p;
  S().PaddingTop = S().WorldScreenRatio * static_cast<float>(p);
}
void ScreenCompatibility::SetPaddingLeftInPixel(int p) {
  S().m_PaddingLeftInPixel = p;
  S().PaddingLeft = S().WorldScreenRatio * static_cast<float>(p);
}
void ScreenCompatibility::SetPaddingRightInPixel(int p) {
  S().m_PaddingRightInPixel = p;
  S().PaddingRight = S().WorldScreenRatio * static_cast<float>(p);
}

float ScreenCompatibility::PaddingBottom() { return S().PaddingBottom; }
float ScreenCompatibility::PaddingTop() { return S().PaddingTop; }
float ScreenCompatibility::PaddingLeft() { return S().PaddingLeft; }
float ScreenCompatibility::PaddingRight() { return S().PaddingRight; }

}  // namespace morvik::essential
