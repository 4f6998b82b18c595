/*
 * Measures and places labels that stand in the world, and builds their triangles. WorldSize gives
 * a label's size in world units; ScreenView projects that to a screen rectangle, which the two
 * overlap functions can compare. BuildCard lays the text out itself and appends vertices around
 * the node's position, along the axes its caller passes. With no default font, sizes are estimated
 * and no card is built.
 */
#include "engine/render/world_text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/rect_transform.h"
#include "engine/render/text.h"
#include "engine/render/ui_button.h"
#include "engine/render/ui_canvas.h"

namespace engine::world_text {

bool InWorld(const Node& node) {
  if (node.GetComponent<RectTransform>()) return false;
  if (auto* b = node.GetComponent<Button>(); b && b->rect.width > 0 && b->rect.height > 0) return false;
  Canvas* canvas = Canvas::Of(node);
  return !canvas || canvas->renderMode == RenderMode::WorldSpace;
}

Vector2 WorldSize(const Text& text) {
  if (text.text().empty()) return {0, 0};
  const float k = kUnitsPerPixel * std::fabs(text.node().lossyScale().y);
  if (const Font* font = Font::Default()) {
    Text::Measured& m = text.measured;
    // Colour and node scale are left out of the key: Measure takes no colour, and k is applied
    // afterwards, so a label whose scale is tweened needs no new layout.
    if (m.font != font || m.version != text.version() || m.pixels != text.fontSize) {
      const Vector2 size = font->Measure(text.text(), text.fontSize);  // no quads made: nothing allocated
      m = {font, text.version(), text.fontSize, size.x, size.y};
    }
    return {m.width * k, m.height * k};
  }
  // Without a font file: an average glyph is about 0.6 em wide.
  return {0.6f * text.fontSize * static_cast<float>(text.text().size()) * k, text.fontSize * k};
}

std::optional<Rect> ScreenRect(const Text& text, const Camera& camera) { return ScreenView(camera).RectOf(text); }

// Copies the camera's values and takes the tangent once, so a view used for many labels must be
// rebuilt after the camera changes.
ScreenView::ScreenView(const Camera& camera)
    : mapping_(camera.screenMapping()),
      near_(camera.nearClipPlane),
      orthographic_(camera.orthographic),
      orthographicSize_(camera.orthographicSize),
      tanHalfFieldOfView_(std::tan(camera.fieldOfView * 0.5f * math::kDeg2Rad)) {}

std::optional<Rect> ScreenView::RectOf(const Text& text) const {
  const Vector2 size = WorldSize(text);
  if (size.x <= 0 || size.y <= 0) return std::nullopt;
  const Vector3 s = mapping_.WorldToScreenPoint(text.node().position());
  // Written as a negation so that a NaN depth is rejected too.
  if (!(s.z > near_)) return std::nullopt;
  const float pixelHeight = mapping_.pixels.height;
  const float ppu = orthographic_ ? pixelHeight / (2 * std::max(orthographicSize_, 1e-4f))
                                  : pixelHeight / (2 * s.z * tanHalfFieldOfView_);
  const float w = size.x * ppu, h = size.y * ppu;
  return Rect{s.x - w * 0.5f, s.y - h * 0.5f, w, h};
}

Color OutlineFor(Color fill) {
  const float luminance = 0.2126f * fill.r + 0.7152f * fill.g + 0.0722f * fill.b;
  // Black text has luminance 0 and gets a white outline; white text has 1 and gets the dark one.
  return luminance < 0.45f ? Color{1, 1, 1, fill.a} : Color{0.06f, 0.07f, 0.12f, fill.a * 0.9f};
}

void BuildCard(const Text& text, Vector3 right, Vector3 up, std::vector<CardVertex>& out) {
  const Font* font = Font::Default();
  if (!font || text.text().empty() || text.color.a <= 0) return;
  const float k = kUnitsPerPixel * std::fabs(text.node().lossyScale().y);
  if (k <= 0) return;
  Font::Layout lay = font->LayOut(text.text(), text.fontSize, Font::Align::Center, text.color);
  if (lay.quads.empty()) return;
  const Vector3 centre = text.node().position();
  // At 48 reference pixels this is 2.88; below 25 the floor of 1.5 holds.
  const float outline = std::max(1.5f, text.fontSize * 0.06f);  // reference pixels
  auto quad = [&](const Font::Quad& q, float dx, float dy, Color c) {
    auto at = [&](float x, float y) {
      return centre + right * ((x + dx - lay.width * 0.5f) * k) + up * ((y + dy + lay.height * 0.5f) * k);
    };
    CardVertex v0{at(q.p0.x, q.p0.y), q.uv0, c}, v1{at(q.p1.x, q.p0.y), {q.uv1.x, q.uv0.y}, c};
    CardVertex v2{at(q.p1.x, q.p1.y), q.uv1, c}, v3{at(q.p0.x, q.p1.y), {q.uv0.x, q.uv1.y}, c};
    out.insert(out.end(), {v0, v1, v2, v0, v2, v3});
  };
  static constexpr float kRing[8][2] = {{1, 0}, {0.7f, 0.7f}, {0, 1}, {-0.7f, 0.7f},
                                        {-1, 0}, {-0.7f, -0.7f}, {0, -1}, {0.7f, -0.7f}};
  // The eight shifted copies go in before the fill, so drawing in order puts the fill on top. Each
  // glyph quad thus yields nine quads, 54 vertices.
  for (const auto& d : kRing)
    for (const auto& q : lay.quads) quad(q, d[0] * outline, d[1] * outline, OutlineFor(q.color));
  for (const auto& q : lay.quads) quad(q, 0, 0, q.color);
}

float OverlapArea(const Rect& a, const Rect& b) {
  const float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
  const float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
  // Rectangles apart on both axes give two negative lengths whose product is positive, so both
  // signs are tested.
  return w > 0 && h > 0 ? w * h : 0.f;
}

bool Overlaps(const Rect& a, const Rect& b, float fraction) {
  const float smaller = std::min(a.width * a.height, b.width * b.height);
  // A 10 by 10 rectangle with 30 of its area covered by a larger one overlaps at a fraction of
  // 0.25 but not at 0.5.
  return smaller > 0 && OverlapArea(a, b) > fraction * smaller;
}

}  // namespace engine::world_text
