// A layout group of the user interface: lines up the shown children of its node that have a
// RectTransform in a row (left to right) or a column (top to bottom), in hierarchy order, late in
// every frame, so rows of labels and buttons keep their spacing whatever is shown in them.
// Owner: a component on the group's node (which needs a RectTransform); it writes its children's
// RectTransforms and keeps no other reference.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class RectTransform;

class LayoutGroup : public Component {
 public:
  static constexpr FrameCalls kFrameCalls = FrameCalls::LateUpdate;

  enum class Axis { Horizontal, Vertical };
  Axis axis = Axis::Horizontal;
  // Where the children sit in the group's rectangle when they do not fill it: fractions of the
  // free space, x from the left and y from the bottom; (0.5, 0.5) is the middle centre.
  Vector2 childAlignment{0.5f, 0.5f};
  float spacing = 0;                                     // reference pixels between children
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;  // reference pixels
  // On: the group sizes its children on that axis (along the line they share the room equally,
  // across it they fill it). Off: each child keeps its own size.
  bool childControlWidth = false;
  bool childControlHeight = false;

  // Lays the children out now (the first frame and LateUpdate do it every frame).
  void Apply();
  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  // Storage kept between calls (filled afresh by each) so a layout done every frame allocates
  // nothing once grown.
  // Kept between applies; from the pool, so a group made with a screen takes a dropped one's.
  std::vector<RectTransform*, pool::Allocator<RectTransform*>> items_;
  std::vector<Vector2, pool::Allocator<Vector2>> sizes_;
};

}  // namespace engine
