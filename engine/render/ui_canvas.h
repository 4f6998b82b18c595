// User-interface canvases: how a canvas renders (screen-space overlay, camera or world space)
// and how its scaler sizes it (constant pixels, scale with the screen size against a reference
// resolution, constant physical size). On a screen-space overlay canvas the world position of an
// element's node is its screen position in pixels, origin at the bottom-left corner.
// Owner: components on their nodes; they hold no references to other objects.
#pragma once
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;

  // The canvas of `node`: the first one on the node or its ancestors; null when there is none.
  static Canvas* Of(const Node& node);
  // The factor the scaler gives (1 without a scaler).
  float scaleFactor() const;
};

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  Vector2 referenceResolution{800, 600};  // pixels, for ScaleWithScreenSize
  float matchWidthOrHeight = 0;          // 0 = match the width, 1 = the height, logarithmic between
  float scaleFactor = 1;                 // for ConstantPixelSize

  // Screen pixels per reference pixel for the current screen size.
  float ScaleFactor() const;

 private:
  // Layouts ask for the factor many times a frame; the scaled one is kept until the screen size or
  // a field it comes from changes (NaN never matches, so it is simply worked out again).
  struct Scaled {
    bool valid = false;
    int width = 0, height = 0;
    Vector2 reference{0, 0};
    float match = 0;
    float factor = 1;
  };
  mutable Scaled scaled_;
};

}  // namespace engine
