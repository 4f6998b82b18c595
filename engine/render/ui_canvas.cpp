/*
 * Finds the canvas that governs a node and works out how many screen pixels one reference pixel
 * takes. A canvas asks the scaler on its own node, and the scaler's mode decides between a fixed
 * factor, the display's dpi over 96, and the screen's size against the reference resolution.
 */
#include "engine/render/ui_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/screen.h"

namespace engine {

Canvas* Canvas::Of(const Node& node) { return node.GetComponentInParent<Canvas>(); }

float Canvas::scaleFactor() const {
  auto* scaler = GetComponent<CanvasScaler>();
  return scaler ? scaler->ScaleFactor() : 1.0f;
}

float CanvasScaler::ScaleFactor() const {
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
      return scaleFactor;
    case ScaleMode::ConstantPhysicalSize:
      return Screen::dpi() / 96.0f;
    case ScaleMode::ScaleWithScreenSize:
      break;
  }
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const int width = Screen::width(), height = Screen::height();
  if (scaled_.valid && scaled_.width == width && scaled_.height == height &&
      scaled_.reference.x == referenceResolution.x && scaled_.reference.y == referenceResolution.y &&
      scaled_.match == matchWidthOrHeight)
    return scaled_.factor;
  // Blend the two axes' ratios in log space, so that matching halfway between a screen twice as
  // wide and one half as tall gives 1.
  float w = std::log2(static_cast<float>(width) / referenceResolution.x);
  float h = std::log2(static_cast<float>(height) / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // The raw match is stored, not the clamped m, since the test above compares the raw field: with
  // 1.5 set, a stored 1 would miss on every call.
  scaled_ = {true, width, height, referenceResolution, matchWidthOrHeight, std::exp2(w + (h - w) * m)};
  return scaled_.factor;
}

}  // namespace engine
