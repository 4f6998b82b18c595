// The screen: size in pixels, orientation and safe area (origin bottom-left).
// Owner: process-wide; the player sets it from --screen or the window's drawable size.
#pragma once

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
};

class Screen {
 public:
  static int width();
  static int height();
  static ScreenOrientation orientation();
  static Rect safeArea();
  static float dpi();
  // Sets the size; orientation follows (portrait when height >= width); safe area = full screen
  // unless set after.
  static void SetSize(int width, int height);
  static void SetSafeArea(Rect area);
  static void SetOrientation(ScreenOrientation o);
  static void Reset();
};

}  // namespace engine
