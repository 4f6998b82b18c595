// Where user-interface elements (Text, Image, Button) appear on the screen, in which order they
// are drawn, and which button a pointer is over. Headless: no drawing happens here.
// Owner: stateless functions over the current World; results are valid within the frame.
//
// Placement of an element's node, first rule that applies:
//  1. a RectTransform on the node: its ScreenRect();
//  2. a Button with a non-empty rect on the node: that rect (screen pixels);
//  3. under a screen-space Canvas: centred on the node's world position, which is its screen
//     position in pixels, at the element's own size times the canvas scale;
//  4. otherwise the element is in the world: centred where the main camera sees the node's
//     position; one reference pixel is 0.01 world units times the node's scale.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/screen.h"
#include "engine/math/math.h"

namespace engine {

class Button;
class Component;

namespace ui {

inline constexpr float kReferenceWidth = 1080, kReferenceHeight = 1920;

// Screen pixels per reference pixel for `node`: its Canvas's scale factor, or (without a
// Canvas) the reference layout scaled to the screen, matching width and height halfway.
float ScaleFactorFor(const Node& node);

struct Placement {
  Rect rect;             // screen pixels; zero size when sized gives false
  bool sized = false;    // false: rect.x/y is the centre, the element uses its own size
  float scale = 1;       // screen pixels per reference pixel
  bool world = false;    // rule 4
  float depth = 0;       // world elements: depth in front of the camera
};
// Where `node`'s elements go; nothing when a world element is behind the camera (or there is
// no camera).
std::optional<Placement> Place(const Node& node);

struct Element {
  enum Kind { Image, Button, Text } kind;
  Component* component;
  Placement placement;
};
// The glyph size (pixels) a label laid out `width` pixels wide at `pixels` is drawn at in
// `placement`: unchanged when it fits, else reduced just enough to fit the width of a sized
// rectangle (with a small margin), so a label never spills out of a button its scale tween
// squeezes.
float FitTextPixels(float pixels, float width, const Placement& placement);

// Every shown element, in drawing order: loaded scenes, then persistent nodes, depth first;
// world elements first (far to near), then screen elements; on one node: image, button, text.
std::vector<Element> CollectElements();

// The topmost shown, interactable button under the screen point (pixels, origin bottom-left);
// a button with an empty rect and no RectTransform covers the whole screen.
Button* ButtonAt(Vector2 point);
Button* ButtonAt(const std::vector<Element>& elements, Vector2 point);

}  // namespace ui
}  // namespace engine
