// Screen adaptation arithmetic: aspect ratio, field of view for narrow phones, extra world width
// on wide screens, and safe-area paddings in pixels and world units. Single precision throughout.
// Owner: static state, process-wide, cleared with the other process-wide objects.
#pragma once

namespace morvik::essential {

class ScreenCompatibility {
 public:
  static constexpr float StandardPortraitAspect = 0.5625f;   // 9:16, width over height
  static constexpr float StandardLandscapeAspect = 1.7777778f;  // 16:9
  static constexpr float iPhoneXAspect = 0.4620853066444397f;   // the tall reference phone
  static constexpr float cWorldHeight = 10.0f;  // world units shown over the full screen height

  // Width over height of the current screen.
  static float GetScreenAspect();
  // Vertical field of view, degrees: standardFOV on 9:16 or wider; on narrower screens the line
  // through (9:16, standardFOV) and (iPhoneXAspect, iPhoneXFOV), extended beyond.
  static float GetFOV(float iPhoneXFOV, float standardFOV);
  // World units a screen shows beyond the width of a 9:16 screen of the same height; 0 if none.
  static float GetWorldWidthRedundancy();

  static void Init();
  static void InitScreenAspect();
  static void InitScreenWorldRatio();
  static void InitScalingRatio();
  static void InitSafeAreaPadding();

  // Portrait screens narrower than 9:16 (at 3 decimals). Before Init() the current screen's
  // aspect is used.
  static bool IsAspectLessThanStandard();
  static bool IsSafeAreaLessThanScreenArea();
  static bool NeedIntervene(bool onlyIPhoneX);

  // 0 until Init() runs.
  static float ScreenAspect();
  static float WorldScreenRatio();  // world units per pixel
  static float ScalingRatio();

  // Safe-area paddings: setting a pixel padding also sets its world value.
  static int PaddingBottomInPixel();
  static int PaddingTopInPixel();
  static int PaddingLeftInPixel();
  static int PaddingRightInPixel();
  static void SetPaddingBottomInPixel(int pixels);
  static void SetPaddingTopInPixel(int pixels);
  static void SetPaddingLeftInPixel(int pixels);
  static void SetPaddingRightInPixel(int pixels);
  static float PaddingBottom();  // world units
  static float PaddingTop();
  static float PaddingLeft();
  static float PaddingRight();
};

}  // namespace morvik::essential
