/*
 * Computes where a node's rectangle lands on the screen by walking up to the root and composing
 * layout frames on the way back down. RootFrame() supplies the screen in layout units, and Child()
 * then places each RectTransform inside its parent's frame. Nodes without one pass the parent's
 * frame through unchanged. Nothing is cached, so each query except LayoutSizeWithin() repeats the
 * walk and sees the current anchors and node scales.
 */
#include "engine/render/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/render/ui_layout.h"

namespace engine {
namespace {

// A rectangle in some layout space and the map from that space to the screen:
// screen = offset + scale * p (per axis).
struct Frame {
  Rect rect;
  Vector2 scale{1, 1};
  Vector2 offset{0, 0};
};

Frame RootFrame(const Node& node) {
  float s = ui::ScaleFactorFor(node);
  if (s <= 0) s = 1;
  Frame f;
  f.rect = {0, 0, Screen::width() / s, Screen::height() / s};
  f.scale = {s, s};
  return f;
}

Frame Resolve(const Node& node);

struct Anchored {
  Vector2 a0, a1, size;
};

Anchored AnchorIn(const Rect& p, const RectTransform& rt) {
  Vector2 pmin{p.x, p.y}, psize{p.width, p.height};
  Anchored r;
  r.a0 = pmin + rt.anchorMin * psize;
  r.a1 = pmin + rt.anchorMax * psize;
  r.size = glm::max(r.a1 - r.a0 + rt.sizeDelta, Vector2(0));
  return r;
}

Frame Child(const Frame& parent, const RectTransform& rt) {
  const auto [a0, a1, size] = AnchorIn(parent.rect, rt);
  Vector2 pivotPos = a0 + (a1 - a0) * rt.pivot + rt.anchoredPosition;
  Vector2 lo = pivotPos - size * rt.pivot;
  Vector3 ls = rt.node().localScale();
  Frame f;
  f.rect = {lo.x, lo.y, size.x, size.y};
  // screen = parent.offset + parent.scale * (pivot + s * (q - pivot))
  Vector2 s{ls.x, ls.y};
  f.scale = parent.scale * s;
  // Solves the map for the pivot: putting q = pivotPos into offset + scale * q gives the same
  // screen point whatever s is, so scaling grows the rectangle around its pivot.
  f.offset = parent.offset + parent.scale * (pivotPos - s * pivotPos);
  return f;
}

Frame Resolve(const Node& node) {
  const Node* parent = node.parent();
  Frame base = parent ? Resolve(*parent) : RootFrame(node);
  if (auto* rt = node.GetComponent<RectTransform>()) return Child(base, *rt);
  return base;
}

}  // namespace

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotAt) {
  anchorMin = anchorMax = anchor;
  anchoredPosition = position;
  sizeDelta = size;
  pivot = pivotAt;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // With left 100 and right 50 in a parent 1000 wide, the size is 1000 - 150 = 850 and the pivot
  // sits at 500 + 25 = 525, so the rectangle runs from 100 to 950.
  sizeDelta = {-(left + right), -(bottom + top)};
  anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

Rect RectTransform::ScreenRect() const {
  Frame f = Resolve(node());
  Vector2 a = f.offset + f.scale * Vector2(f.rect.x, f.rect.y);
  Vector2 b = f.offset + f.scale * Vector2(f.rect.xMax(), f.rect.yMax());
  // A negative node scale swaps the corners, so they are sorted to keep width and height
  // non-negative.
  Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

float RectTransform::ScreenScale() const { return std::fabs(Resolve(node()).scale.y); }

Vector2 RectTransform::LayoutSize() const {
  const Rect r = Resolve(node()).rect;
  return {r.width, r.height};
}

Rect RectTransform::LayoutRect() const { return Resolve(node()).rect; }

Vector2 RectTransform::LayoutSizeWithin(const Rect& parent) const { return AnchorIn(parent, *this).size; }

}  // namespace engine
