// Text in the world: a Text on a node with no RectTransform, no sized Button and no screen-space
// canvas above it stands in the scene (score popups, cube labels). It is drawn in the 3D pass as
// a card facing the camera (or lying in its node's x-y plane: Text::facing), centred on its node,
// one reference pixel being 0.01 world units times the node's scale; it is depth-tested, fogged
// and bent like the world, with a dark outline.
// Owner: stateless helpers; the renderer and the stats read the same rectangles from here.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/screen.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"

namespace engine {

class Camera;
class Node;
class Text;

namespace world_text {

inline constexpr float kUnitsPerPixel = 0.01f;  // world units per reference pixel at scale 1

// True when `node`'s Text stands in the world rather than on the screen.
bool InWorld(const Node& node);
// The card's size in world units (width, height): the laid-out text at the node's scale.
Vector2 WorldSize(const Text& text);
// The card's rectangle on `camera`'s screen (pixels, origin bottom-left); nothing when its
// centre is behind the near plane or the card has no size.
std::optional<Rect> ScreenRect(const Text& text, const Camera& camera);
// ScreenRect for many cards seen by one camera in one pose (the cards of a frame): what the
// camera contributes is worked out once, and each rectangle is ScreenRect's, bit for bit.
class ScreenView {
 public:
  explicit ScreenView(const Camera& camera);
  std::optional<Rect> RectOf(const Text& text) const;

 private:
  Camera::ScreenMapping mapping_;
  float near_;
  bool orthographic_;
  float orthographicSize_;
  float tanHalfFieldOfView_;
};
// The outline colour that keeps `fill` legible: dark around light letters, light around dark ones.
Color OutlineFor(Color fill);

struct CardVertex {
  Vector3 position;  // world units
  Vector2 uv;        // font atlas
  Color color;
};
// Appends the card's triangles for a camera whose right and up axes are given: the outline (the
// letters repeated around their place in the outline colour) first, then the letters.
void BuildCard(const Text& text, Vector3 right, Vector3 up, std::vector<CardVertex>& out);

// The area of the overlap of two rectangles (0 when apart).
float OverlapArea(const Rect& a, const Rect& b);
// True when a and b overlap by more than `fraction` of the smaller one's area.
bool Overlaps(const Rect& a, const Rect& b, float fraction);

}  // namespace world_text
}  // namespace engine
