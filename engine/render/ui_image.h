// A user-interface image: a coloured shape (rectangle, rounded rectangle, circle, star, diamond)
// that can be partly filled (star ratings fill 0..1 left to right).
// Owner: a component on its node; placed like every element (see ui_layout.h).
#pragma once
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Image : public Component {
 public:
  Color color{1, 1, 1, 1};
  enum class Shape { Rect, RoundedRect, Circle, Star, Diamond } shape = Shape::Rect;
  float cornerRadius = 24;  // reference pixels (RoundedRect)
  // Filled images show the part fillAmount (clamped to 0..1) of the shape.
  enum class Type { Simple, Filled } type = Type::Simple;
  enum class FillMethod { Horizontal, Vertical, Radial360 } fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;
  // Size in reference pixels when no RectTransform or button rectangle gives one.
  Vector2 size{100, 100};
};

}  // namespace engine
