// Screen placement of user-interface elements: a rectangle anchored to its parent's rectangle
// (or to the screen), in reference pixels of a 1080x1920 layout scaled to the actual screen.
// Owner: a component on its node. The node's local scale scales the rectangle about its pivot
// (and everything below it), so scale tweens work on interface elements.
#pragma once
#include "engine/core/component.h"
#include "engine/core/screen.h"
#include "engine/math/math.h"

namespace engine {

class RectTransform : public Component {
 public:
  // Anchors: fractions (0..1) of the parent rectangle. Equal anchors pin a point; different
  // ones stretch the rectangle with the parent.
  Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};         // fractions of this rectangle
  Vector2 anchoredPosition{0, 0};    // reference pixels, from the anchor point to the pivot
  Vector2 sizeDelta{100, 100};       // reference pixels, added to the anchors' span

  // Pins the rectangle's pivot at `position` from the parent point `anchor`, with a fixed size.
  void Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotAt = {0.5f, 0.5f});
  // Fills the parent, leaving margins (reference pixels) on each side.
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // The rectangle on the screen, pixels with the origin bottom-left, node scales applied.
  Rect ScreenRect() const;
  // Screen pixels per reference pixel vertically, node scales included (text sizes use it).
  float ScreenScale() const;
  // Width and height of the rectangle in reference pixels, before any node scale (what a
  // layout group shares out among its children).
  Vector2 LayoutSize() const;
  // The same as a rectangle in its parent's layout space, and the size this rectangle would
  // have inside `parent` (a layout group resolves itself once for all its children).
  Rect LayoutRect() const;
  Vector2 LayoutSizeWithin(const Rect& parent) const;
};

}  // namespace engine
