/*
 * Fits the logical screen into a window and maps pointers back. FitWindow picks a window size,
 * FitViewport centres the screen inside the drawable, and DrawableToScreen inverts that rectangle.
 */
#include "engine/render/viewport.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect FitViewport(int dw, int dh, int sw, int sh) {
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
    return {0, 0, static_cast<float>(std::max(dw, 0)), static_cast<float>(std::max(dh, 0))};
  float k = std::min(static_cast<float>(dw) / sw, static_cast<float>(dh) / sh);
  float w = std::round(sw * k), h = std::round(sh * k);
  return {std::floor((dw - w) * 0.5f), std::floor((dh - h) * 0.5f), w, h};
}

std::pair<int, int> FitWindow(int sw, int sh, int desktopW, int desktopH, int maxHeight) {
  if (sw <= 0 || sh <= 0) return {0, 0};
  float s = 1;
  if (maxHeight > 0) s = std::min(s, static_cast<float>(maxHeight) / sh);
  // A window that fits the desktop keeps its size; a larger one shrinks to leave room around it.
  bool fits = sw * s <= desktopW && sh * s <= desktopH;
  if (desktopW > 0 && desktopH > 0 && !fits)
    s = std::min({s, 0.92f * desktopW / sw, 0.92f * desktopH / sh});
  // A 1080 by 1920 screen on a 1920 by 1080 desktop gets s = 0.5175 and a window of 559 by 994.
  return {std::max(1, static_cast<int>(std::lround(sw * s))), std::max(1, static_cast<int>(std::lround(sh * s)))};
}

std::optional<Vector2> DrawableToScreen(Vector2 d, int drawableHeight, Rect vp, int sw, int sh, bool clamp) {
  if (vp.width <= 0 || vp.height <= 0) return std::nullopt;
  float gx = d.x, gy = static_cast<float>(drawableHeight) - d.y;  // bottom-left origin
  float u = (gx - vp.x) / vp.width, v = (gy - vp.y) / vp.height;
  if (u < 0 || u > 1 || v < 0 || v > 1) {
    if (!clamp) return std::nullopt;
    u = std::clamp(u, 0.f, 1.f);
    v = std::clamp(v, 0.f, 1.f);
  }
  // Both edges count as inside, so the result can equal sw or sh, one past the last pixel's index.
  return Vector2(u * sw, v * sh);
}

}  // namespace engine
