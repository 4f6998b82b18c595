/*
 * Keeps one process-wide record of screen size, orientation and safe area, created on first use
 * with a 1080 by 1920 portrait default that Reset restores.
 */
#include "engine/core/screen.h"

namespace engine {
namespace {
struct ScreenState {
  int width = 1080, height = 1920;
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  Rect safe{0, 0, 1080, 1920};
};
ScreenState& S() {
  static ScreenState s;
  return s;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
ScreenOrientation Screen::orientation() { return S().orientation; }
Rect Screen::safeArea() { return S().safe; }
float Screen::dpi() { return 160.0f; }
void Screen::SetSize(int width, int height) {
  S().width = width;
  S().height = height;
  // This replaces an orientation set earlier, so SetOrientation must come after SetSize; a 1000 by
  // 1000 square counts as Portrait.
  S().orientation = height >= width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
  S().safe = Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
}
void Screen::SetSafeArea(Rect area) { S().safe = area; }
void Screen::SetOrientation(ScreenOrientation o) { S().orientation = o; }
void Screen::Reset() { S() = ScreenState{}; }

}  // namespace engine
